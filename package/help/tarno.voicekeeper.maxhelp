{
	"patcher": {
		"fileversion": 1,
		"appversion": {
			"major": 8,
			"minor": 6,
			"revision": 0,
			"architecture": "x64",
			"modernui": 1
		},
		"classnamespace": "box",
		"rect": [
			100.0,
			100.0,
			900.0,
			680.0
		],
		"bglocked": 0,
		"openinpresentation": 0,
		"default_fontsize": 12.0,
		"default_fontface": 0,
		"default_fontname": "Arial",
		"gridonopen": 1,
		"gridsize": [
			15.0,
			15.0
		],
		"boxes": [
			{
				"box": {
					"id": "obj-1",
					"maxclass": "comment",
					"numinlets": 1,
					"numoutlets": 0,
					"outlettype": [],
					"patching_rect": [
						15.0,
						10.0,
						500.0,
						33.0
					],
					"text": "tarno.voicekeeper",
					"fontsize": 24.0,
					"fontface": 1
				}
			},
			{
				"box": {
					"id": "obj-2",
					"maxclass": "comment",
					"numinlets": 1,
					"numoutlets": 0,
					"outlettype": [],
					"patching_rect": [
						15.0,
						45.0,
						600.0,
						20.0
					],
					"text": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
					"fontsize": 13.0
				}
			},
			{
				"box": {
					"id": "obj-228",
					"maxclass": "newobj",
					"numinlets": 0,
					"numoutlets": 0,
					"outlettype": [],
					"patching_rect": [
						15.0,
						90.0,
						90.0,
						22.0
					],
					"text": "p basic",
					"patcher": {
						"fileversion": 1,
						"appversion": {
							"major": 8,
							"minor": 6,
							"revision": 0,
							"architecture": "x64",
							"modernui": 1
						},
						"classnamespace": "box",
						"rect": [
							100.0,
							100.0,
							900.0,
							680.0
						],
						"bglocked": 0,
						"openinpresentation": 0,
						"default_fontsize": 12.0,
						"default_fontface": 0,
						"default_fontname": "Arial",
						"gridonopen": 1,
						"gridsize": [
							15.0,
							15.0
						],
						"boxes": [
							{
								"box": {
									"id": "obj-3",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										10.0,
										500.0,
										33.0
									],
									"text": "tarno.voicekeeper",
									"fontsize": 24.0,
									"fontface": 1
								}
							},
							{
								"box": {
									"id": "obj-4",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										45.0,
										600.0,
										20.0
									],
									"text": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
									"fontsize": 13.0
								}
							},
							{
								"box": {
									"id": "obj-5",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										75.0,
										620.0,
										34.0
									],
									"text": "Four synthetic partials, made here, play through the object on a bank of oscillator voices: no analyser needed. Turn audio on, then the partials. The frames come every 50 ms whether the partials play or not, so when they stop, the voices release. With tarno.voiceallocator in this box the patch plays the same way."
								}
							},
							{
								"box": {
									"id": "obj-6",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										640.0,
										75.0,
										120.0,
										20.0
									],
									"text": "1. audio on/off"
								}
							},
							{
								"box": {
									"id": "obj-7",
									"maxclass": "toggle",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"int"
									],
									"patching_rect": [
										640.0,
										270.0,
										24.0,
										24.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-8",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										670.0,
										270.0,
										150.0,
										20.0
									],
									"text": "2. partials on/off"
								}
							},
							{
								"box": {
									"id": "obj-9",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"bang"
									],
									"patching_rect": [
										15.0,
										120.0,
										65.0,
										22.0
									],
									"text": "loadbang"
								}
							},
							{
								"box": {
									"id": "obj-10",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										90.0,
										120.0,
										420.0,
										20.0
									],
									"text": "the clock: a frame every 50 ms from the moment the patch opens, 80 frames in a loop (4 s)"
								}
							},
							{
								"box": {
									"id": "obj-11",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										"bang"
									],
									"patching_rect": [
										15.0,
										155.0,
										65.0,
										22.0
									],
									"text": "metro 50"
								}
							},
							{
								"box": {
									"id": "obj-12",
									"maxclass": "newobj",
									"numinlets": 4,
									"numoutlets": 4,
									"outlettype": [
										"int",
										"",
										"",
										"int"
									],
									"patching_rect": [
										15.0,
										185.0,
										85.0,
										22.0
									],
									"text": "counter 0 79"
								}
							},
							{
								"box": {
									"id": "obj-13",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"int",
										"int"
									],
									"patching_rect": [
										15.0,
										215.0,
										40.0,
										22.0
									],
									"text": "t i i"
								}
							},
							{
								"box": {
									"id": "obj-14",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										380.0,
										245.0,
										250.0,
										20.0
									],
									"text": "magnitudes: they go first, into the right inlet"
								}
							},
							{
								"box": {
									"id": "obj-15",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										245.0,
										300.0,
										20.0
									],
									"text": "frequencies: they start the frame"
								}
							},
							{
								"box": {
									"id": "obj-16",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 4,
									"outlettype": [
										"int",
										"int",
										"int",
										"int"
									],
									"patching_rect": [
										15.0,
										270.0,
										80.0,
										22.0
									],
									"text": "t i i i i"
								}
							},
							{
								"box": {
									"id": "obj-17",
									"maxclass": "newobj",
									"numinlets": 4,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										400.0,
										120.0,
										22.0
									],
									"text": "pack 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-18",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										300.0,
										210.0,
										22.0
									],
									"text": "expr 220. + 3.*sin($i1*0.4)"
								}
							},
							{
								"box": {
									"id": "obj-19",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										25.0,
										324.0,
										210.0,
										22.0
									],
									"text": "expr 330. + 2.*$i1"
								}
							},
							{
								"box": {
									"id": "obj-20",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										35.0,
										348.0,
										210.0,
										22.0
									],
									"text": "expr 660. - 0.5*$i1"
								}
							},
							{
								"box": {
									"id": "obj-21",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										45.0,
										372.0,
										210.0,
										22.0
									],
									"text": "expr 990. - 2.5*$i1"
								}
							},
							{
								"box": {
									"id": "obj-22",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 4,
									"outlettype": [
										"int",
										"int",
										"int",
										"int"
									],
									"patching_rect": [
										380.0,
										270.0,
										80.0,
										22.0
									],
									"text": "t i i i i"
								}
							},
							{
								"box": {
									"id": "obj-23",
									"maxclass": "newobj",
									"numinlets": 4,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										380.0,
										400.0,
										120.0,
										22.0
									],
									"text": "pack 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-24",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										380.0,
										300.0,
										210.0,
										22.0
									],
									"text": "expr (0.3 + 0.1*cos($i1*0.1))*$i2"
								}
							},
							{
								"box": {
									"id": "obj-25",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										390.0,
										324.0,
										210.0,
										22.0
									],
									"text": "expr 0.25*($i1 < 60)*$i2"
								}
							},
							{
								"box": {
									"id": "obj-26",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										400.0,
										348.0,
										210.0,
										22.0
									],
									"text": "expr 0.2*($i1 >= 20 && $i1 < 50)*$i2"
								}
							},
							{
								"box": {
									"id": "obj-27",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										410.0,
										372.0,
										210.0,
										22.0
									],
									"text": "expr 0.15*($i1 >= 40)*$i2"
								}
							},
							{
								"box": {
									"id": "obj-28",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 4,
									"outlettype": [
										"",
										"",
										"",
										""
									],
									"patching_rect": [
										15.0,
										440.0,
										190.0,
										22.0
									],
									"text": "tarno.voicekeeper 4"
								}
							},
							{
								"box": {
									"id": "obj-29",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										215.0,
										440.0,
										150.0,
										20.0
									],
									"text": "4 voices: slots 0 to 3"
								}
							},
							{
								"box": {
									"id": "obj-30",
									"maxclass": "newobj",
									"numinlets": 3,
									"numoutlets": 1,
									"outlettype": [
										"signal"
									],
									"patching_rect": [
										15.0,
										480.0,
										240.0,
										22.0
									],
									"text": "poly~ tarno.voiceallocator-voice 4"
								}
							},
							{
								"box": {
									"id": "obj-31",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										480.0,
										360.0,
										48.0
									],
									"text": "one voice per slot: each instance of the voice patch plays its slot, with a ramp for each state code (double-click poly~ to see one)"
								}
							},
							{
								"box": {
									"id": "obj-32",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										"signal"
									],
									"patching_rect": [
										15.0,
										520.0,
										45.0,
										22.0
									],
									"text": "*~ 0.5"
								}
							},
							{
								"box": {
									"id": "obj-33",
									"maxclass": "ezdac~",
									"numinlets": 2,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										640.0,
										100.0,
										45.0,
										45.0
									]
								}
							},
							{
								"box": {
									"id": "obj-34",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 4,
									"outlettype": [
										"int",
										"int",
										"int",
										"int"
									],
									"patching_rect": [
										520.0,
										560.0,
										160.0,
										22.0
									],
									"text": "unpack 0 0 0 0"
								}
							},
							{
								"box": {
									"id": "obj-35",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										520.0,
										590.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-36",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										562.0,
										590.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-37",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										604.0,
										590.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-38",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										646.0,
										590.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-39",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										520.0,
										615.0,
										340.0,
										62.0
									],
									"text": "state per slot: 0 off, 1 attack (a new partial starts on the voice), 2 sustain (it goes on, also through a short gap), 3 release (it ended: fade out), 4 retrigger (the voice passes straight to another partial)"
								}
							}
						],
						"lines": [
							{
								"patchline": {
									"source": [
										"obj-9",
										0
									],
									"destination": [
										"obj-11",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-11",
										0
									],
									"destination": [
										"obj-12",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-12",
										0
									],
									"destination": [
										"obj-13",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-13",
										0
									],
									"destination": [
										"obj-16",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-16",
										0
									],
									"destination": [
										"obj-18",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-18",
										0
									],
									"destination": [
										"obj-17",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-16",
										1
									],
									"destination": [
										"obj-19",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-19",
										0
									],
									"destination": [
										"obj-17",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-16",
										2
									],
									"destination": [
										"obj-20",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-20",
										0
									],
									"destination": [
										"obj-17",
										2
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-16",
										3
									],
									"destination": [
										"obj-21",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-21",
										0
									],
									"destination": [
										"obj-17",
										3
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-13",
										1
									],
									"destination": [
										"obj-22",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-22",
										0
									],
									"destination": [
										"obj-24",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-24",
										0
									],
									"destination": [
										"obj-23",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-7",
										0
									],
									"destination": [
										"obj-24",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-22",
										1
									],
									"destination": [
										"obj-25",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-25",
										0
									],
									"destination": [
										"obj-23",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-7",
										0
									],
									"destination": [
										"obj-25",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-22",
										2
									],
									"destination": [
										"obj-26",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-26",
										0
									],
									"destination": [
										"obj-23",
										2
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-7",
										0
									],
									"destination": [
										"obj-26",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-22",
										3
									],
									"destination": [
										"obj-27",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-27",
										0
									],
									"destination": [
										"obj-23",
										3
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-7",
										0
									],
									"destination": [
										"obj-27",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-17",
										0
									],
									"destination": [
										"obj-28",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-23",
										0
									],
									"destination": [
										"obj-28",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-28",
										0
									],
									"destination": [
										"obj-30",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-28",
										1
									],
									"destination": [
										"obj-30",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-28",
										2
									],
									"destination": [
										"obj-30",
										2
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-30",
										0
									],
									"destination": [
										"obj-32",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-32",
										0
									],
									"destination": [
										"obj-33",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-32",
										0
									],
									"destination": [
										"obj-33",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-28",
										2
									],
									"destination": [
										"obj-34",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-34",
										0
									],
									"destination": [
										"obj-35",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-34",
										1
									],
									"destination": [
										"obj-36",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-34",
										2
									],
									"destination": [
										"obj-37",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-34",
										3
									],
									"destination": [
										"obj-38",
										0
									]
								}
							}
						],
						"showontab": 1
					},
					"varname": "basic_tab"
				}
			},
			{
				"box": {
					"id": "obj-229",
					"maxclass": "newobj",
					"numinlets": 0,
					"numoutlets": 0,
					"outlettype": [],
					"patching_rect": [
						120.0,
						120.0,
						90.0,
						22.0
					],
					"text": "p states",
					"patcher": {
						"fileversion": 1,
						"appversion": {
							"major": 8,
							"minor": 6,
							"revision": 0,
							"architecture": "x64",
							"modernui": 1
						},
						"classnamespace": "box",
						"rect": [
							100.0,
							100.0,
							900.0,
							680.0
						],
						"bglocked": 0,
						"openinpresentation": 0,
						"default_fontsize": 12.0,
						"default_fontface": 0,
						"default_fontname": "Arial",
						"gridonopen": 1,
						"gridsize": [
							15.0,
							15.0
						],
						"boxes": [
							{
								"box": {
									"id": "obj-40",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										10.0,
										500.0,
										33.0
									],
									"text": "tarno.voicekeeper",
									"fontsize": 24.0,
									"fontface": 1
								}
							},
							{
								"box": {
									"id": "obj-41",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										45.0,
										600.0,
										20.0
									],
									"text": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
									"fontsize": 13.0
								}
							},
							{
								"box": {
									"id": "obj-42",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										75.0,
										620.0,
										34.0
									],
									"text": "Click the frames in order. Each sends its magnitudes into the right inlet, then the frequencies into the left inlet, which starts the frame. Frame 2 leaves out the 880 Hz peak for one frame."
								}
							},
							{
								"box": {
									"id": "obj-43",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 4,
									"outlettype": [
										"",
										"",
										"",
										""
									],
									"patching_rect": [
										15.0,
										330.0,
										190.0,
										22.0
									],
									"text": "tarno.voicekeeper 4"
								}
							},
							{
								"box": {
									"id": "obj-44",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										120.0,
										70.0,
										22.0
									],
									"text": "frame 1"
								}
							},
							{
								"box": {
									"id": "obj-45",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"bang",
										"bang"
									],
									"patching_rect": [
										15.0,
										150.0,
										40.0,
										22.0
									],
									"text": "t b b"
								}
							},
							{
								"box": {
									"id": "obj-46",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										60.0,
										180.0,
										78.0,
										22.0
									],
									"text": "0.5 0.25"
								}
							},
							{
								"box": {
									"id": "obj-47",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										210.0,
										70.0,
										22.0
									],
									"text": "440 880"
								}
							},
							{
								"box": {
									"id": "obj-48",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										240.0,
										170.0,
										62.0
									],
									"text": "1: two peaks start two tracks: attack (1) on slots 0 and 1"
								}
							},
							{
								"box": {
									"id": "obj-49",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										195.0,
										120.0,
										70.0,
										22.0
									],
									"text": "frame 2"
								}
							},
							{
								"box": {
									"id": "obj-50",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"bang",
										"bang"
									],
									"patching_rect": [
										195.0,
										150.0,
										40.0,
										22.0
									],
									"text": "t b b"
								}
							},
							{
								"box": {
									"id": "obj-51",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										240.0,
										180.0,
										38.0,
										22.0
									],
									"text": "0.5"
								}
							},
							{
								"box": {
									"id": "obj-52",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										195.0,
										210.0,
										38.0,
										22.0
									],
									"text": "441"
								}
							},
							{
								"box": {
									"id": "obj-53",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										195.0,
										240.0,
										170.0,
										62.0
									],
									"text": "2: 880 Hz is missing: slot 1 holds its pitch, 6 dB quieter, still in sustain (2)"
								}
							},
							{
								"box": {
									"id": "obj-54",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										375.0,
										120.0,
										70.0,
										22.0
									],
									"text": "frame 3"
								}
							},
							{
								"box": {
									"id": "obj-55",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"bang",
										"bang"
									],
									"patching_rect": [
										375.0,
										150.0,
										40.0,
										22.0
									],
									"text": "t b b"
								}
							},
							{
								"box": {
									"id": "obj-56",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										420.0,
										180.0,
										78.0,
										22.0
									],
									"text": "0.5 0.25"
								}
							},
							{
								"box": {
									"id": "obj-57",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										375.0,
										210.0,
										70.0,
										22.0
									],
									"text": "441 879"
								}
							},
							{
								"box": {
									"id": "obj-58",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										375.0,
										240.0,
										170.0,
										62.0
									],
									"text": "3: it is back: slot 1 goes on in sustain, with no new attack"
								}
							},
							{
								"box": {
									"id": "obj-59",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										555.0,
										120.0,
										70.0,
										22.0
									],
									"text": "frame 4"
								}
							},
							{
								"box": {
									"id": "obj-60",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"bang",
										"bang"
									],
									"patching_rect": [
										555.0,
										150.0,
										40.0,
										22.0
									],
									"text": "t b b"
								}
							},
							{
								"box": {
									"id": "obj-61",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										600.0,
										180.0,
										34.0,
										22.0
									],
									"text": "0"
								}
							},
							{
								"box": {
									"id": "obj-62",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										555.0,
										210.0,
										34.0,
										22.0
									],
									"text": "0"
								}
							},
							{
								"box": {
									"id": "obj-63",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										555.0,
										240.0,
										170.0,
										62.0
									],
									"text": "4: no peaks: the voices hold for gap frames (click again), then release (3)"
								}
							},
							{
								"box": {
									"id": "obj-64",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										735.0,
										120.0,
										78.0,
										22.0
									],
									"text": "one peak"
								}
							},
							{
								"box": {
									"id": "obj-65",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"bang",
										"bang"
									],
									"patching_rect": [
										735.0,
										150.0,
										40.0,
										22.0
									],
									"text": "t b b"
								}
							},
							{
								"box": {
									"id": "obj-66",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										780.0,
										180.0,
										38.0,
										22.0
									],
									"text": "0.4"
								}
							},
							{
								"box": {
									"id": "obj-67",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										735.0,
										210.0,
										38.0,
										22.0
									],
									"text": "440"
								}
							},
							{
								"box": {
									"id": "obj-68",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										735.0,
										240.0,
										170.0,
										62.0
									],
									"text": "5: a frame of one peak is a single number on each inlet"
								}
							},
							{
								"box": {
									"id": "obj-69",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										305.0,
										400.0,
										20.0
									],
									"text": "frequencies (Hz) left, magnitudes (linear) right"
								}
							},
							{
								"box": {
									"id": "obj-70",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										215.0,
										330.0,
										330.0,
										20.0
									],
									"text": "argument: 4 voices, which is also the most it can use"
								}
							},
							{
								"box": {
									"id": "obj-71",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 2,
									"outlettype": [
										"",
										""
									],
									"patching_rect": [
										15.0,
										370.0,
										80.0,
										22.0
									],
									"text": "route clear"
								}
							},
							{
								"box": {
									"id": "obj-72",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 4,
									"outlettype": [
										"float",
										"float",
										"float",
										"float"
									],
									"patching_rect": [
										15.0,
										400.0,
										160.0,
										22.0
									],
									"text": "unpack 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-73",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										15.0,
										430.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-74",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										57.0,
										430.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-75",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										99.0,
										430.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-76",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										141.0,
										430.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-77",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										190.0,
										430.0,
										250.0,
										20.0
									],
									"text": "frequency of slots 0 to 3 (Hz)"
								}
							},
							{
								"box": {
									"id": "obj-78",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 4,
									"outlettype": [
										"float",
										"float",
										"float",
										"float"
									],
									"patching_rect": [
										15.0,
										470.0,
										160.0,
										22.0
									],
									"text": "unpack 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-79",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										15.0,
										500.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-80",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										57.0,
										500.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-81",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										99.0,
										500.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-82",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										141.0,
										500.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-83",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										190.0,
										500.0,
										250.0,
										20.0
									],
									"text": "magnitude of slots 0 to 3 (linear)"
								}
							},
							{
								"box": {
									"id": "obj-84",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 4,
									"outlettype": [
										"int",
										"int",
										"int",
										"int"
									],
									"patching_rect": [
										15.0,
										540.0,
										160.0,
										22.0
									],
									"text": "unpack 0 0 0 0"
								}
							},
							{
								"box": {
									"id": "obj-85",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										15.0,
										570.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-86",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										57.0,
										570.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-87",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										99.0,
										570.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-88",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										141.0,
										570.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-89",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										190.0,
										570.0,
										380.0,
										20.0
									],
									"text": "state: 0 off, 1 attack, 2 sustain, 3 release, 4 retrigger"
								}
							},
							{
								"box": {
									"id": "obj-90",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										610.0,
										560.0,
										34.0
									],
									"text": "The states leave first and the frequencies last, so a voice's envelope can be set before its frequency arrives."
								}
							},
							{
								"box": {
									"id": "obj-91",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										600.0,
										330.0,
										54.0,
										22.0
									],
									"text": "clear"
								}
							},
							{
								"box": {
									"id": "obj-92",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										600.0,
										360.0,
										280.0,
										20.0
									],
									"text": "start every sounding track again as an attack"
								}
							}
						],
						"lines": [
							{
								"patchline": {
									"source": [
										"obj-44",
										0
									],
									"destination": [
										"obj-45",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-45",
										1
									],
									"destination": [
										"obj-46",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-45",
										0
									],
									"destination": [
										"obj-47",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-47",
										0
									],
									"destination": [
										"obj-43",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-46",
										0
									],
									"destination": [
										"obj-43",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-49",
										0
									],
									"destination": [
										"obj-50",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-50",
										1
									],
									"destination": [
										"obj-51",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-50",
										0
									],
									"destination": [
										"obj-52",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-52",
										0
									],
									"destination": [
										"obj-43",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-51",
										0
									],
									"destination": [
										"obj-43",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-54",
										0
									],
									"destination": [
										"obj-55",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-55",
										1
									],
									"destination": [
										"obj-56",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-55",
										0
									],
									"destination": [
										"obj-57",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-57",
										0
									],
									"destination": [
										"obj-43",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-56",
										0
									],
									"destination": [
										"obj-43",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-59",
										0
									],
									"destination": [
										"obj-60",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-60",
										1
									],
									"destination": [
										"obj-61",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-60",
										0
									],
									"destination": [
										"obj-62",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-62",
										0
									],
									"destination": [
										"obj-43",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-61",
										0
									],
									"destination": [
										"obj-43",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-64",
										0
									],
									"destination": [
										"obj-65",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-65",
										1
									],
									"destination": [
										"obj-66",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-65",
										0
									],
									"destination": [
										"obj-67",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-67",
										0
									],
									"destination": [
										"obj-43",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-66",
										0
									],
									"destination": [
										"obj-43",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-43",
										0
									],
									"destination": [
										"obj-71",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-71",
										1
									],
									"destination": [
										"obj-72",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-72",
										0
									],
									"destination": [
										"obj-73",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-72",
										1
									],
									"destination": [
										"obj-74",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-72",
										2
									],
									"destination": [
										"obj-75",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-72",
										3
									],
									"destination": [
										"obj-76",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-43",
										1
									],
									"destination": [
										"obj-78",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-78",
										0
									],
									"destination": [
										"obj-79",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-78",
										1
									],
									"destination": [
										"obj-80",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-78",
										2
									],
									"destination": [
										"obj-81",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-78",
										3
									],
									"destination": [
										"obj-82",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-43",
										2
									],
									"destination": [
										"obj-84",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-84",
										0
									],
									"destination": [
										"obj-85",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-84",
										1
									],
									"destination": [
										"obj-86",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-84",
										2
									],
									"destination": [
										"obj-87",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-84",
										3
									],
									"destination": [
										"obj-88",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-91",
										0
									],
									"destination": [
										"obj-43",
										0
									]
								}
							}
						],
						"showontab": 1
					},
					"varname": "states_tab"
				}
			},
			{
				"box": {
					"id": "obj-230",
					"maxclass": "newobj",
					"numinlets": 0,
					"numoutlets": 0,
					"outlettype": [],
					"patching_rect": [
						225.0,
						150.0,
						90.0,
						22.0
					],
					"text": "p parameters",
					"patcher": {
						"fileversion": 1,
						"appversion": {
							"major": 8,
							"minor": 6,
							"revision": 0,
							"architecture": "x64",
							"modernui": 1
						},
						"classnamespace": "box",
						"rect": [
							100.0,
							100.0,
							900.0,
							680.0
						],
						"bglocked": 0,
						"openinpresentation": 0,
						"default_fontsize": 12.0,
						"default_fontface": 0,
						"default_fontname": "Arial",
						"gridonopen": 1,
						"gridsize": [
							15.0,
							15.0
						],
						"boxes": [
							{
								"box": {
									"id": "obj-93",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										10.0,
										500.0,
										33.0
									],
									"text": "tarno.voicekeeper",
									"fontsize": 24.0,
									"fontface": 1
								}
							},
							{
								"box": {
									"id": "obj-94",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										45.0,
										600.0,
										20.0
									],
									"text": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
									"fontsize": 13.0
								}
							},
							{
								"box": {
									"id": "obj-95",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										75.0,
										620.0,
										34.0
									],
									"text": "Every parameter is an attribute: set it here, by message (trackprob 0.7) or in the box (tarno.voicekeeper 8 @trackprob 0.7)."
								}
							},
							{
								"box": {
									"id": "obj-96",
									"maxclass": "toggle",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"int"
									],
									"patching_rect": [
										15.0,
										720.0,
										24.0,
										24.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-97",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										45.0,
										720.0,
										600.0,
										20.0
									],
									"text": "partials on/off: the four partials of the basic tab (double-click p partials to see them)"
								}
							},
							{
								"box": {
									"id": "obj-121",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										""
									],
									"patching_rect": [
										15.0,
										750.0,
										90.0,
										22.0
									],
									"text": "p partials",
									"patcher": {
										"fileversion": 1,
										"appversion": {
											"major": 8,
											"minor": 6,
											"revision": 0,
											"architecture": "x64",
											"modernui": 1
										},
										"classnamespace": "box",
										"rect": [
											100.0,
											100.0,
											900.0,
											680.0
										],
										"bglocked": 0,
										"openinpresentation": 0,
										"default_fontsize": 12.0,
										"default_fontface": 0,
										"default_fontname": "Arial",
										"gridonopen": 1,
										"gridsize": [
											15.0,
											15.0
										],
										"boxes": [
											{
												"box": {
													"id": "obj-98",
													"maxclass": "newobj",
													"numinlets": 0,
													"numoutlets": 1,
													"outlettype": [
														"int"
													],
													"patching_rect": [
														640.0,
														210.0,
														30.0,
														22.0
													],
													"text": "inlet",
													"comment": "partials on/off"
												}
											},
											{
												"box": {
													"id": "obj-99",
													"maxclass": "comment",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														680.0,
														210.0,
														105.0,
														20.0
													],
													"text": "partials on/off"
												}
											},
											{
												"box": {
													"id": "obj-100",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														"bang"
													],
													"patching_rect": [
														15.0,
														60.0,
														65.0,
														22.0
													],
													"text": "loadbang"
												}
											},
											{
												"box": {
													"id": "obj-101",
													"maxclass": "comment",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														90.0,
														60.0,
														420.0,
														20.0
													],
													"text": "the clock: a frame every 50 ms from the moment the patch opens, 80 frames in a loop (4 s)"
												}
											},
											{
												"box": {
													"id": "obj-102",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														"bang"
													],
													"patching_rect": [
														15.0,
														95.0,
														65.0,
														22.0
													],
													"text": "metro 50"
												}
											},
											{
												"box": {
													"id": "obj-103",
													"maxclass": "newobj",
													"numinlets": 4,
													"numoutlets": 4,
													"outlettype": [
														"int",
														"",
														"",
														"int"
													],
													"patching_rect": [
														15.0,
														125.0,
														85.0,
														22.0
													],
													"text": "counter 0 79"
												}
											},
											{
												"box": {
													"id": "obj-104",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 2,
													"outlettype": [
														"int",
														"int"
													],
													"patching_rect": [
														15.0,
														155.0,
														40.0,
														22.0
													],
													"text": "t i i"
												}
											},
											{
												"box": {
													"id": "obj-105",
													"maxclass": "comment",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														380.0,
														185.0,
														250.0,
														20.0
													],
													"text": "magnitudes: they go first, into the right inlet"
												}
											},
											{
												"box": {
													"id": "obj-106",
													"maxclass": "comment",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														15.0,
														185.0,
														300.0,
														20.0
													],
													"text": "frequencies: they start the frame"
												}
											},
											{
												"box": {
													"id": "obj-107",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 4,
													"outlettype": [
														"int",
														"int",
														"int",
														"int"
													],
													"patching_rect": [
														15.0,
														210.0,
														80.0,
														22.0
													],
													"text": "t i i i i"
												}
											},
											{
												"box": {
													"id": "obj-108",
													"maxclass": "newobj",
													"numinlets": 4,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														15.0,
														340.0,
														120.0,
														22.0
													],
													"text": "pack 0. 0. 0. 0."
												}
											},
											{
												"box": {
													"id": "obj-109",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														15.0,
														240.0,
														210.0,
														22.0
													],
													"text": "expr 220. + 3.*sin($i1*0.4)"
												}
											},
											{
												"box": {
													"id": "obj-110",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														25.0,
														264.0,
														210.0,
														22.0
													],
													"text": "expr 330. + 2.*$i1"
												}
											},
											{
												"box": {
													"id": "obj-111",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														35.0,
														288.0,
														210.0,
														22.0
													],
													"text": "expr 660. - 0.5*$i1"
												}
											},
											{
												"box": {
													"id": "obj-112",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														45.0,
														312.0,
														210.0,
														22.0
													],
													"text": "expr 990. - 2.5*$i1"
												}
											},
											{
												"box": {
													"id": "obj-113",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 4,
													"outlettype": [
														"int",
														"int",
														"int",
														"int"
													],
													"patching_rect": [
														380.0,
														210.0,
														80.0,
														22.0
													],
													"text": "t i i i i"
												}
											},
											{
												"box": {
													"id": "obj-114",
													"maxclass": "newobj",
													"numinlets": 4,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														380.0,
														340.0,
														120.0,
														22.0
													],
													"text": "pack 0. 0. 0. 0."
												}
											},
											{
												"box": {
													"id": "obj-115",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														380.0,
														240.0,
														210.0,
														22.0
													],
													"text": "expr (0.3 + 0.1*cos($i1*0.1))*$i2"
												}
											},
											{
												"box": {
													"id": "obj-116",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														390.0,
														264.0,
														210.0,
														22.0
													],
													"text": "expr 0.25*($i1 < 60)*$i2"
												}
											},
											{
												"box": {
													"id": "obj-117",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														400.0,
														288.0,
														210.0,
														22.0
													],
													"text": "expr 0.2*($i1 >= 20 && $i1 < 50)*$i2"
												}
											},
											{
												"box": {
													"id": "obj-118",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														410.0,
														312.0,
														210.0,
														22.0
													],
													"text": "expr 0.15*($i1 >= 40)*$i2"
												}
											},
											{
												"box": {
													"id": "obj-119",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														15.0,
														380.0,
														30.0,
														22.0
													],
													"text": "outlet",
													"comment": "frequencies"
												}
											},
											{
												"box": {
													"id": "obj-120",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														380.0,
														380.0,
														30.0,
														22.0
													],
													"text": "outlet",
													"comment": "magnitudes"
												}
											}
										],
										"lines": [
											{
												"patchline": {
													"source": [
														"obj-100",
														0
													],
													"destination": [
														"obj-102",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-102",
														0
													],
													"destination": [
														"obj-103",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-103",
														0
													],
													"destination": [
														"obj-104",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-104",
														0
													],
													"destination": [
														"obj-107",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-107",
														0
													],
													"destination": [
														"obj-109",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-109",
														0
													],
													"destination": [
														"obj-108",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-107",
														1
													],
													"destination": [
														"obj-110",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-110",
														0
													],
													"destination": [
														"obj-108",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-107",
														2
													],
													"destination": [
														"obj-111",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-111",
														0
													],
													"destination": [
														"obj-108",
														2
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-107",
														3
													],
													"destination": [
														"obj-112",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-112",
														0
													],
													"destination": [
														"obj-108",
														3
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-104",
														1
													],
													"destination": [
														"obj-113",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-113",
														0
													],
													"destination": [
														"obj-115",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-115",
														0
													],
													"destination": [
														"obj-114",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-98",
														0
													],
													"destination": [
														"obj-115",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-113",
														1
													],
													"destination": [
														"obj-116",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-116",
														0
													],
													"destination": [
														"obj-114",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-98",
														0
													],
													"destination": [
														"obj-116",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-113",
														2
													],
													"destination": [
														"obj-117",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-117",
														0
													],
													"destination": [
														"obj-114",
														2
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-98",
														0
													],
													"destination": [
														"obj-117",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-113",
														3
													],
													"destination": [
														"obj-118",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-118",
														0
													],
													"destination": [
														"obj-114",
														3
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-98",
														0
													],
													"destination": [
														"obj-118",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-108",
														0
													],
													"destination": [
														"obj-119",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-114",
														0
													],
													"destination": [
														"obj-120",
														0
													]
												}
											}
										]
									}
								}
							},
							{
								"box": {
									"id": "obj-122",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 4,
									"outlettype": [
										"",
										"",
										"",
										""
									],
									"patching_rect": [
										15.0,
										780.0,
										240.0,
										22.0
									],
									"text": "tarno.voicekeeper 8 @warnings 1"
								}
							},
							{
								"box": {
									"id": "obj-123",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										120.0,
										230.0,
										22.0
									],
									"attr": "numvoices",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-124",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										120.0,
										560.0,
										20.0
									],
									"text": "voices in use, up to the box's argument (maxnumvoices, fixed at creation)"
								}
							},
							{
								"box": {
									"id": "obj-125",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										165.0,
										230.0,
										22.0
									],
									"attr": "prioritisedvoices",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-126",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										165.0,
										560.0,
										20.0
									],
									"text": "with more tracks than voices: lowest frequencies, loudest magnitudes, or (the default here) loudest as heard, the A-weighted level"
								}
							},
							{
								"box": {
									"id": "obj-127",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										210.0,
										230.0,
										22.0
									],
									"attr": "mintracklen",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-128",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										210.0,
										560.0,
										20.0
									],
									"text": "frames a track must last to sound: fewer spurious voices, mintracklen - 1 frames of delay"
								}
							},
							{
								"box": {
									"id": "obj-129",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										255.0,
										230.0,
										22.0
									],
									"attr": "birthlowthreshold",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-130",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										255.0,
										560.0,
										20.0
									],
									"text": "dB below the frame's loudest peak a new track must pass, at 0 Hz"
								}
							},
							{
								"box": {
									"id": "obj-131",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										300.0,
										230.0,
										22.0
									],
									"attr": "birthhighthreshold",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-132",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										300.0,
										560.0,
										20.0
									],
									"text": "the same towards high frequencies"
								}
							},
							{
								"box": {
									"id": "obj-133",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										345.0,
										230.0,
										22.0
									],
									"attr": "trackmagrange",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-134",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										345.0,
										560.0,
										20.0
									],
									"text": "how far (dB) a peak may be from a track's last and continue it"
								}
							},
							{
								"box": {
									"id": "obj-135",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										390.0,
										230.0,
										22.0
									],
									"attr": "trackfreqrange",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-136",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										390.0,
										560.0,
										20.0
									],
									"text": "how far (Hz) a partial may move between frames and stay on its voice"
								}
							},
							{
								"box": {
									"id": "obj-137",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										435.0,
										230.0,
										22.0
									],
									"attr": "trackprob",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-138",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										435.0,
										560.0,
										20.0
									],
									"text": "how readily a peak continues a track: higher joins more distant peaks"
								}
							},
							{
								"box": {
									"id": "obj-139",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										480.0,
										230.0,
										22.0
									],
									"attr": "warnings",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-140",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										480.0,
										560.0,
										20.0
									],
									"text": "report out-of-range settings in the Max Console"
								}
							},
							{
								"box": {
									"id": "obj-141",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										525.0,
										230.0,
										22.0
									],
									"attr": "hold",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-142",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										525.0,
										560.0,
										20.0
									],
									"text": "a contender must outrank a sounding track this many frames in a row to take its voice"
								}
							},
							{
								"box": {
									"id": "obj-143",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										570.0,
										230.0,
										22.0
									],
									"attr": "margin",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-144",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										570.0,
										560.0,
										20.0
									],
									"text": "and, in the loudness orders, lead it by this many dB"
								}
							},
							{
								"box": {
									"id": "obj-145",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										615.0,
										230.0,
										22.0
									],
									"attr": "gap",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-146",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										615.0,
										560.0,
										20.0
									],
									"text": "frames a voice holds, fading, for a partial that dropped out"
								}
							},
							{
								"box": {
									"id": "obj-147",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										660.0,
										230.0,
										22.0
									],
									"attr": "delay",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-148",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										660.0,
										560.0,
										20.0
									],
									"text": "read-only: how many frames the voices follow the input (mintracklen - 1)"
								}
							},
							{
								"box": {
									"id": "obj-149",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										260.0,
										780.0,
										600.0,
										20.0
									],
									"text": "latency is read-only and always 0; below, the frequencies (Hz) and states of slots 0 to 7"
								}
							},
							{
								"box": {
									"id": "obj-150",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 2,
									"outlettype": [
										"",
										""
									],
									"patching_rect": [
										15.0,
										820.0,
										80.0,
										22.0
									],
									"text": "route clear"
								}
							},
							{
								"box": {
									"id": "obj-151",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 8,
									"outlettype": [
										"float",
										"float",
										"float",
										"float",
										"float",
										"float",
										"float",
										"float"
									],
									"patching_rect": [
										600.0,
										820.0,
										160.0,
										22.0
									],
									"text": "unpack 0. 0. 0. 0. 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-152",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										600.0,
										850.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-153",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										642.0,
										850.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-154",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										684.0,
										850.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-155",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										726.0,
										850.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-156",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										768.0,
										850.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-157",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										810.0,
										850.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-158",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										852.0,
										850.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-159",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										894.0,
										850.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-160",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 8,
									"outlettype": [
										"int",
										"int",
										"int",
										"int",
										"int",
										"int",
										"int",
										"int"
									],
									"patching_rect": [
										15.0,
										850.0,
										160.0,
										22.0
									],
									"text": "unpack 0 0 0 0 0 0 0 0"
								}
							},
							{
								"box": {
									"id": "obj-161",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										15.0,
										880.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-162",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										57.0,
										880.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-163",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										99.0,
										880.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-164",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										141.0,
										880.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-165",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										183.0,
										880.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-166",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										225.0,
										880.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-167",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										267.0,
										880.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-168",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										309.0,
										880.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							}
						],
						"lines": [
							{
								"patchline": {
									"source": [
										"obj-96",
										0
									],
									"destination": [
										"obj-121",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-121",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-121",
										1
									],
									"destination": [
										"obj-122",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-123",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-125",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-127",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-129",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-131",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-133",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-135",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-137",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-139",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-141",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-143",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-145",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-147",
										0
									],
									"destination": [
										"obj-122",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-122",
										0
									],
									"destination": [
										"obj-150",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-150",
										1
									],
									"destination": [
										"obj-151",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-151",
										0
									],
									"destination": [
										"obj-152",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-151",
										1
									],
									"destination": [
										"obj-153",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-151",
										2
									],
									"destination": [
										"obj-154",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-151",
										3
									],
									"destination": [
										"obj-155",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-151",
										4
									],
									"destination": [
										"obj-156",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-151",
										5
									],
									"destination": [
										"obj-157",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-151",
										6
									],
									"destination": [
										"obj-158",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-151",
										7
									],
									"destination": [
										"obj-159",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-122",
										2
									],
									"destination": [
										"obj-160",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-160",
										0
									],
									"destination": [
										"obj-161",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-160",
										1
									],
									"destination": [
										"obj-162",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-160",
										2
									],
									"destination": [
										"obj-163",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-160",
										3
									],
									"destination": [
										"obj-164",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-160",
										4
									],
									"destination": [
										"obj-165",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-160",
										5
									],
									"destination": [
										"obj-166",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-160",
										6
									],
									"destination": [
										"obj-167",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-160",
										7
									],
									"destination": [
										"obj-168",
										0
									]
								}
							}
						],
						"showontab": 1
					},
					"varname": "parameters_tab"
				}
			},
			{
				"box": {
					"id": "obj-231",
					"maxclass": "newobj",
					"numinlets": 0,
					"numoutlets": 0,
					"outlettype": [],
					"patching_rect": [
						330.0,
						180.0,
						90.0,
						22.0
					],
					"text": "p messages",
					"patcher": {
						"fileversion": 1,
						"appversion": {
							"major": 8,
							"minor": 6,
							"revision": 0,
							"architecture": "x64",
							"modernui": 1
						},
						"classnamespace": "box",
						"rect": [
							100.0,
							100.0,
							900.0,
							680.0
						],
						"bglocked": 0,
						"openinpresentation": 0,
						"default_fontsize": 12.0,
						"default_fontface": 0,
						"default_fontname": "Arial",
						"gridonopen": 1,
						"gridsize": [
							15.0,
							15.0
						],
						"boxes": [
							{
								"box": {
									"id": "obj-169",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										10.0,
										500.0,
										33.0
									],
									"text": "tarno.voicekeeper",
									"fontsize": 24.0,
									"fontface": 1
								}
							},
							{
								"box": {
									"id": "obj-170",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										45.0,
										600.0,
										20.0
									],
									"text": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
									"fontsize": 13.0
								}
							},
							{
								"box": {
									"id": "obj-171",
									"maxclass": "toggle",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"int"
									],
									"patching_rect": [
										15.0,
										400.0,
										24.0,
										24.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-172",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										45.0,
										400.0,
										600.0,
										20.0
									],
									"text": "partials on/off: the four partials of the basic tab (double-click p partials to see them)"
								}
							},
							{
								"box": {
									"id": "obj-196",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										""
									],
									"patching_rect": [
										15.0,
										430.0,
										90.0,
										22.0
									],
									"text": "p partials",
									"patcher": {
										"fileversion": 1,
										"appversion": {
											"major": 8,
											"minor": 6,
											"revision": 0,
											"architecture": "x64",
											"modernui": 1
										},
										"classnamespace": "box",
										"rect": [
											100.0,
											100.0,
											900.0,
											680.0
										],
										"bglocked": 0,
										"openinpresentation": 0,
										"default_fontsize": 12.0,
										"default_fontface": 0,
										"default_fontname": "Arial",
										"gridonopen": 1,
										"gridsize": [
											15.0,
											15.0
										],
										"boxes": [
											{
												"box": {
													"id": "obj-173",
													"maxclass": "newobj",
													"numinlets": 0,
													"numoutlets": 1,
													"outlettype": [
														"int"
													],
													"patching_rect": [
														640.0,
														210.0,
														30.0,
														22.0
													],
													"text": "inlet",
													"comment": "partials on/off"
												}
											},
											{
												"box": {
													"id": "obj-174",
													"maxclass": "comment",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														680.0,
														210.0,
														105.0,
														20.0
													],
													"text": "partials on/off"
												}
											},
											{
												"box": {
													"id": "obj-175",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														"bang"
													],
													"patching_rect": [
														15.0,
														60.0,
														65.0,
														22.0
													],
													"text": "loadbang"
												}
											},
											{
												"box": {
													"id": "obj-176",
													"maxclass": "comment",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														90.0,
														60.0,
														420.0,
														20.0
													],
													"text": "the clock: a frame every 50 ms from the moment the patch opens, 80 frames in a loop (4 s)"
												}
											},
											{
												"box": {
													"id": "obj-177",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														"bang"
													],
													"patching_rect": [
														15.0,
														95.0,
														65.0,
														22.0
													],
													"text": "metro 50"
												}
											},
											{
												"box": {
													"id": "obj-178",
													"maxclass": "newobj",
													"numinlets": 4,
													"numoutlets": 4,
													"outlettype": [
														"int",
														"",
														"",
														"int"
													],
													"patching_rect": [
														15.0,
														125.0,
														85.0,
														22.0
													],
													"text": "counter 0 79"
												}
											},
											{
												"box": {
													"id": "obj-179",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 2,
													"outlettype": [
														"int",
														"int"
													],
													"patching_rect": [
														15.0,
														155.0,
														40.0,
														22.0
													],
													"text": "t i i"
												}
											},
											{
												"box": {
													"id": "obj-180",
													"maxclass": "comment",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														380.0,
														185.0,
														250.0,
														20.0
													],
													"text": "magnitudes: they go first, into the right inlet"
												}
											},
											{
												"box": {
													"id": "obj-181",
													"maxclass": "comment",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														15.0,
														185.0,
														300.0,
														20.0
													],
													"text": "frequencies: they start the frame"
												}
											},
											{
												"box": {
													"id": "obj-182",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 4,
													"outlettype": [
														"int",
														"int",
														"int",
														"int"
													],
													"patching_rect": [
														15.0,
														210.0,
														80.0,
														22.0
													],
													"text": "t i i i i"
												}
											},
											{
												"box": {
													"id": "obj-183",
													"maxclass": "newobj",
													"numinlets": 4,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														15.0,
														340.0,
														120.0,
														22.0
													],
													"text": "pack 0. 0. 0. 0."
												}
											},
											{
												"box": {
													"id": "obj-184",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														15.0,
														240.0,
														210.0,
														22.0
													],
													"text": "expr 220. + 3.*sin($i1*0.4)"
												}
											},
											{
												"box": {
													"id": "obj-185",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														25.0,
														264.0,
														210.0,
														22.0
													],
													"text": "expr 330. + 2.*$i1"
												}
											},
											{
												"box": {
													"id": "obj-186",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														35.0,
														288.0,
														210.0,
														22.0
													],
													"text": "expr 660. - 0.5*$i1"
												}
											},
											{
												"box": {
													"id": "obj-187",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														45.0,
														312.0,
														210.0,
														22.0
													],
													"text": "expr 990. - 2.5*$i1"
												}
											},
											{
												"box": {
													"id": "obj-188",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 4,
													"outlettype": [
														"int",
														"int",
														"int",
														"int"
													],
													"patching_rect": [
														380.0,
														210.0,
														80.0,
														22.0
													],
													"text": "t i i i i"
												}
											},
											{
												"box": {
													"id": "obj-189",
													"maxclass": "newobj",
													"numinlets": 4,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														380.0,
														340.0,
														120.0,
														22.0
													],
													"text": "pack 0. 0. 0. 0."
												}
											},
											{
												"box": {
													"id": "obj-190",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														380.0,
														240.0,
														210.0,
														22.0
													],
													"text": "expr (0.3 + 0.1*cos($i1*0.1))*$i2"
												}
											},
											{
												"box": {
													"id": "obj-191",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														390.0,
														264.0,
														210.0,
														22.0
													],
													"text": "expr 0.25*($i1 < 60)*$i2"
												}
											},
											{
												"box": {
													"id": "obj-192",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														400.0,
														288.0,
														210.0,
														22.0
													],
													"text": "expr 0.2*($i1 >= 20 && $i1 < 50)*$i2"
												}
											},
											{
												"box": {
													"id": "obj-193",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														410.0,
														312.0,
														210.0,
														22.0
													],
													"text": "expr 0.15*($i1 >= 40)*$i2"
												}
											},
											{
												"box": {
													"id": "obj-194",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														15.0,
														380.0,
														30.0,
														22.0
													],
													"text": "outlet",
													"comment": "frequencies"
												}
											},
											{
												"box": {
													"id": "obj-195",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														380.0,
														380.0,
														30.0,
														22.0
													],
													"text": "outlet",
													"comment": "magnitudes"
												}
											}
										],
										"lines": [
											{
												"patchline": {
													"source": [
														"obj-175",
														0
													],
													"destination": [
														"obj-177",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-177",
														0
													],
													"destination": [
														"obj-178",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-178",
														0
													],
													"destination": [
														"obj-179",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-179",
														0
													],
													"destination": [
														"obj-182",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-182",
														0
													],
													"destination": [
														"obj-184",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-184",
														0
													],
													"destination": [
														"obj-183",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-182",
														1
													],
													"destination": [
														"obj-185",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-185",
														0
													],
													"destination": [
														"obj-183",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-182",
														2
													],
													"destination": [
														"obj-186",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-186",
														0
													],
													"destination": [
														"obj-183",
														2
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-182",
														3
													],
													"destination": [
														"obj-187",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-187",
														0
													],
													"destination": [
														"obj-183",
														3
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-179",
														1
													],
													"destination": [
														"obj-188",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-188",
														0
													],
													"destination": [
														"obj-190",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-190",
														0
													],
													"destination": [
														"obj-189",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-173",
														0
													],
													"destination": [
														"obj-190",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-188",
														1
													],
													"destination": [
														"obj-191",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-191",
														0
													],
													"destination": [
														"obj-189",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-173",
														0
													],
													"destination": [
														"obj-191",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-188",
														2
													],
													"destination": [
														"obj-192",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-192",
														0
													],
													"destination": [
														"obj-189",
														2
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-173",
														0
													],
													"destination": [
														"obj-192",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-188",
														3
													],
													"destination": [
														"obj-193",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-193",
														0
													],
													"destination": [
														"obj-189",
														3
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-173",
														0
													],
													"destination": [
														"obj-193",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-183",
														0
													],
													"destination": [
														"obj-194",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-189",
														0
													],
													"destination": [
														"obj-195",
														0
													]
												}
											}
										]
									}
								}
							},
							{
								"box": {
									"id": "obj-197",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 4,
									"outlettype": [
										"",
										"",
										"",
										""
									],
									"patching_rect": [
										15.0,
										460.0,
										190.0,
										22.0
									],
									"text": "tarno.voicekeeper 4"
								}
							},
							{
								"box": {
									"id": "obj-198",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										80.0,
										54.0,
										22.0
									],
									"text": "clear"
								}
							},
							{
								"box": {
									"id": "obj-199",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										150.0,
										80.0,
										620.0,
										20.0
									],
									"text": "free every voice: the next frame starts its tracks again as attacks (echoed as clear from the left outlet)"
								}
							},
							{
								"box": {
									"id": "obj-200",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										120.0,
										54.0,
										22.0
									],
									"text": "reset"
								}
							},
							{
								"box": {
									"id": "obj-201",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										150.0,
										120.0,
										620.0,
										20.0
									],
									"text": "restore the attributes the object had when it was made"
								}
							},
							{
								"box": {
									"id": "obj-202",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										160.0,
										70.0,
										22.0
									],
									"text": "version"
								}
							},
							{
								"box": {
									"id": "obj-203",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										150.0,
										160.0,
										620.0,
										20.0
									],
									"text": "print the version to the Max Console"
								}
							},
							{
								"box": {
									"id": "obj-204",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										200.0,
										110.0,
										22.0
									],
									"text": "getnumvoices"
								}
							},
							{
								"box": {
									"id": "obj-205",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										150.0,
										200.0,
										620.0,
										20.0
									],
									"text": "ask for an attribute (get + its name): the reply, numvoices 4, leaves the rightmost outlet"
								}
							},
							{
								"box": {
									"id": "obj-206",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										240.0,
										102.0,
										22.0
									],
									"text": "numvoices 2"
								}
							},
							{
								"box": {
									"id": "obj-207",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										150.0,
										240.0,
										620.0,
										20.0
									],
									"text": "use 2 voices: lists of 2 values"
								}
							},
							{
								"box": {
									"id": "obj-208",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										280.0,
										102.0,
										22.0
									],
									"text": "numvoices 4"
								}
							},
							{
								"box": {
									"id": "obj-209",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										150.0,
										280.0,
										620.0,
										20.0
									],
									"text": "back to 4, the most this box allows"
								}
							},
							{
								"box": {
									"id": "obj-210",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										320.0,
										94.0,
										22.0
									],
									"text": "warnings 1"
								}
							},
							{
								"box": {
									"id": "obj-211",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										150.0,
										320.0,
										620.0,
										20.0
									],
									"text": "report out-of-range settings in the Max Console"
								}
							},
							{
								"box": {
									"id": "obj-212",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										360.0,
										110.0,
										22.0
									],
									"text": "numvoices 10"
								}
							},
							{
								"box": {
									"id": "obj-213",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										150.0,
										360.0,
										620.0,
										20.0
									],
									"text": "more than the maximum: held at 4 (with a warning when warnings is 1)"
								}
							},
							{
								"box": {
									"id": "obj-214",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 2,
									"outlettype": [
										"",
										""
									],
									"patching_rect": [
										15.0,
										500.0,
										80.0,
										22.0
									],
									"text": "route clear"
								}
							},
							{
								"box": {
									"id": "obj-215",
									"maxclass": "button",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"bang"
									],
									"patching_rect": [
										15.0,
										530.0,
										24.0,
										24.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-216",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										45.0,
										532.0,
										200.0,
										20.0
									],
									"text": "clear is echoed here"
								}
							},
							{
								"box": {
									"id": "obj-217",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										220.0,
										500.0,
										90.0,
										22.0
									],
									"text": "print dumpout"
								}
							},
							{
								"box": {
									"id": "obj-218",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 4,
									"outlettype": [
										"float",
										"float",
										"float",
										"float"
									],
									"patching_rect": [
										15.0,
										570.0,
										160.0,
										22.0
									],
									"text": "unpack 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-219",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										15.0,
										600.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-220",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										57.0,
										600.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-221",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										99.0,
										600.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-222",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										141.0,
										600.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-223",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 4,
									"outlettype": [
										"int",
										"int",
										"int",
										"int"
									],
									"patching_rect": [
										220.0,
										570.0,
										160.0,
										22.0
									],
									"text": "unpack 0 0 0 0"
								}
							},
							{
								"box": {
									"id": "obj-224",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										220.0,
										600.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-225",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										262.0,
										600.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-226",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										304.0,
										600.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-227",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										346.0,
										600.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							}
						],
						"lines": [
							{
								"patchline": {
									"source": [
										"obj-171",
										0
									],
									"destination": [
										"obj-196",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-196",
										0
									],
									"destination": [
										"obj-197",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-196",
										1
									],
									"destination": [
										"obj-197",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-198",
										0
									],
									"destination": [
										"obj-197",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-200",
										0
									],
									"destination": [
										"obj-197",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-202",
										0
									],
									"destination": [
										"obj-197",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-204",
										0
									],
									"destination": [
										"obj-197",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-206",
										0
									],
									"destination": [
										"obj-197",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-208",
										0
									],
									"destination": [
										"obj-197",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-210",
										0
									],
									"destination": [
										"obj-197",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-212",
										0
									],
									"destination": [
										"obj-197",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-197",
										0
									],
									"destination": [
										"obj-214",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-214",
										0
									],
									"destination": [
										"obj-215",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-197",
										3
									],
									"destination": [
										"obj-217",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-214",
										1
									],
									"destination": [
										"obj-218",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-218",
										0
									],
									"destination": [
										"obj-219",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-218",
										1
									],
									"destination": [
										"obj-220",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-218",
										2
									],
									"destination": [
										"obj-221",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-218",
										3
									],
									"destination": [
										"obj-222",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-197",
										2
									],
									"destination": [
										"obj-223",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-223",
										0
									],
									"destination": [
										"obj-224",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-223",
										1
									],
									"destination": [
										"obj-225",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-223",
										2
									],
									"destination": [
										"obj-226",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-223",
										3
									],
									"destination": [
										"obj-227",
										0
									]
								}
							}
						],
						"showontab": 1
					},
					"varname": "messages_tab"
				}
			},
			{
				"box": {
					"id": "obj-232",
					"maxclass": "newobj",
					"numinlets": 0,
					"numoutlets": 0,
					"outlettype": [],
					"patching_rect": [
						435.0,
						210.0,
						90.0,
						22.0
					],
					"text": "p ?",
					"patcher": {
						"fileversion": 1,
						"appversion": {
							"major": 8,
							"minor": 6,
							"revision": 0,
							"architecture": "x64",
							"modernui": 1
						},
						"classnamespace": "box",
						"rect": [
							100.0,
							100.0,
							900.0,
							680.0
						],
						"bglocked": 0,
						"openinpresentation": 0,
						"default_fontsize": 12.0,
						"default_fontface": 0,
						"default_fontname": "Arial",
						"gridonopen": 1,
						"gridsize": [
							15.0,
							15.0
						],
						"boxes": [],
						"lines": [],
						"showontab": 1
					},
					"varname": "q_tab"
				}
			},
			{
				"box": {
					"id": "obj-233",
					"maxclass": "newobj",
					"numinlets": 1,
					"numoutlets": 1,
					"outlettype": [
						""
					],
					"patching_rect": [
						600.0,
						90.0,
						240.0,
						22.0
					],
					"text": "js helpstarter.js tarno.voicekeeper",
					"saved_object_attributes": {
						"filename": "helpstarter.js",
						"parameter_enable": 0
					}
				}
			}
		],
		"lines": [],
		"description": "Help for tarno.voicekeeper",
		"digest": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
		"tags": "Tarnokit",
		"showrootpatcherontab": 0,
		"showontab": 0
	}
}
