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
			720.0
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
		"gridsnaponopen": 1,
		"objectsnaponopen": 1,
		"description": "Help for tarno.voicekeeper",
		"digest": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
		"tags": "Tarnokit",
		"showrootpatcherontab": 0,
		"showontab": 0,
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
						15.0,
						600.0,
						30.0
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
						23.0
					],
					"text": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
					"fontsize": 13.0
				}
			},
			{
				"box": {
					"id": "obj-257",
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
							0.0,
							26.0,
							900.0,
							694.0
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
						"gridsnaponopen": 1,
						"objectsnaponopen": 1,
						"showontab": 1,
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
										15.0,
										600.0,
										30.0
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
										23.0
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
										630.0,
										63.0
									],
									"text": "Four synthetic partials, made here, play through the object on a bank of oscillator voices: no analyser needed. With tarno.voiceallocator in its box the patch plays the same way. Turn audio on (1), then the partials (2). The frames come every 50 ms whether the partials play or not, so when they stop, the voices release.",
									"linecount": 4
								}
							},
							{
								"box": {
									"id": "obj-6",
									"maxclass": "toggle",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"int"
									],
									"patching_rect": [
										645.0,
										285.0,
										24.0,
										24.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-7",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										675.0,
										285.0,
										150.0,
										21.0
									],
									"text": "2. partials on/off"
								}
							},
							{
								"box": {
									"id": "obj-8",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"bang"
									],
									"patching_rect": [
										15.0,
										150.0,
										65.0,
										22.0
									],
									"text": "loadbang"
								}
							},
							{
								"box": {
									"id": "obj-9",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										"bang"
									],
									"patching_rect": [
										15.0,
										180.0,
										65.0,
										22.0
									],
									"text": "metro 50"
								}
							},
							{
								"box": {
									"id": "obj-10",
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
										210.0,
										85.0,
										22.0
									],
									"text": "counter 0 79"
								}
							},
							{
								"box": {
									"id": "obj-11",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"int",
										"int"
									],
									"patching_rect": [
										15.0,
										240.0,
										40.0,
										22.0
									],
									"text": "t i i"
								}
							},
							{
								"box": {
									"id": "obj-12",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										120.0,
										180.0,
										330.0,
										35.0
									],
									"text": "the clock: a frame every 50 ms from the moment the patch opens, 80 frames in a loop (4 s)",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-13",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										420.0,
										240.0,
										255.0,
										35.0
									],
									"text": "magnitudes: they go first, into the right inlet",
									"linecount": 2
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
										105.0,
										285.0,
										225.0,
										21.0
									],
									"text": "frequencies (Hz) start the frame"
								}
							},
							{
								"box": {
									"id": "obj-15",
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
										285.0,
										80.0,
										22.0
									],
									"text": "t i i i i"
								}
							},
							{
								"box": {
									"id": "obj-16",
									"maxclass": "newobj",
									"numinlets": 4,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										435.0,
										120.0,
										22.0
									],
									"text": "pack 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-17",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										315.0,
										240.0,
										22.0
									],
									"text": "expr 220. + 3.*sin($i1*0.4)"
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
										30.0,
										345.0,
										240.0,
										22.0
									],
									"text": "expr 330. + 2.*$i1"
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
										45.0,
										375.0,
										240.0,
										22.0
									],
									"text": "expr 660. - 0.5*$i1"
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
										60.0,
										405.0,
										240.0,
										22.0
									],
									"text": "expr 990. - 2.5*$i1"
								}
							},
							{
								"box": {
									"id": "obj-21",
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
										330.0,
										285.0,
										80.0,
										22.0
									],
									"text": "t i i i i"
								}
							},
							{
								"box": {
									"id": "obj-22",
									"maxclass": "newobj",
									"numinlets": 4,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										330.0,
										435.0,
										120.0,
										22.0
									],
									"text": "pack 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-23",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										330.0,
										315.0,
										240.0,
										22.0
									],
									"text": "expr (0.3 + 0.1*cos($i1*0.1))*$i2"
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
										345.0,
										345.0,
										240.0,
										22.0
									],
									"text": "expr 0.25*($i1 < 60)*$i2"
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
										360.0,
										375.0,
										240.0,
										22.0
									],
									"text": "expr 0.2*($i1 >= 20 && $i1 < 50)*$i2"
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
										375.0,
										405.0,
										240.0,
										22.0
									],
									"text": "expr 0.15*($i1 >= 40)*$i2"
								}
							},
							{
								"box": {
									"id": "obj-27",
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
										480.0,
										190.0,
										22.0
									],
									"text": "tarno.voicekeeper 4"
								}
							},
							{
								"box": {
									"id": "obj-28",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										210.0,
										480.0,
										150.0,
										21.0
									],
									"text": "4 voices: slots 0 to 3"
								}
							},
							{
								"box": {
									"id": "obj-29",
									"maxclass": "newobj",
									"numinlets": 3,
									"numoutlets": 1,
									"outlettype": [
										"signal"
									],
									"patching_rect": [
										15.0,
										525.0,
										240.0,
										22.0
									],
									"text": "poly~ tarno.voiceallocator-voice 4"
								}
							},
							{
								"box": {
									"id": "obj-30",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										"signal"
									],
									"patching_rect": [
										15.0,
										570.0,
										45.0,
										22.0
									],
									"text": "*~ 0.5"
								}
							},
							{
								"box": {
									"id": "obj-31",
									"maxclass": "ezdac~",
									"numinlets": 2,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										615.0,
										45.0,
										45.0
									]
								}
							},
							{
								"box": {
									"id": "obj-32",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										75.0,
										570.0,
										390.0,
										49.0
									],
									"text": "one voice per slot: each instance of the voice patch plays its slot, with a ramp for each state code (double-click poly~ to see one)",
									"linecount": 3
								}
							},
							{
								"box": {
									"id": "obj-33",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										75.0,
										630.0,
										270.0,
										21.0
									],
									"text": "1. audio on/off: click the loudspeaker"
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
										480.0,
										525.0,
										175.0,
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
										480.0,
										555.0,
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
										525.0,
										555.0,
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
										570.0,
										555.0,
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
										615.0,
										555.0,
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
										480.0,
										585.0,
										405.0,
										63.0
									],
									"text": "state per slot: 0 off, 1 attack (a new partial starts on the voice), 2 sustain (it goes on, also through a short gap), 3 release (it ended: fade out), 4 retrigger (the voice passes straight to another partial)",
									"linecount": 4
								}
							}
						],
						"lines": [
							{
								"patchline": {
									"source": [
										"obj-8",
										0
									],
									"destination": [
										"obj-9",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-9",
										0
									],
									"destination": [
										"obj-10",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-10",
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
										"obj-15",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-15",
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
										"obj-17",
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
										"obj-15",
										1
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
										"obj-16",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-15",
										2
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
										"obj-16",
										2
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-15",
										3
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
										"obj-16",
										3
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-11",
										1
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
										"obj-23",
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
										"obj-22",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-6",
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
										"obj-21",
										1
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
										"obj-22",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-6",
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
										"obj-21",
										2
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
										"obj-22",
										2
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-6",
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
										"obj-21",
										3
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
										"obj-22",
										3
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-6",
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
										"obj-16",
										0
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
										"obj-22",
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
										"obj-27",
										0
									],
									"destination": [
										"obj-29",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-27",
										1
									],
									"destination": [
										"obj-29",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-27",
										2
									],
									"destination": [
										"obj-29",
										2
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-29",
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
										"obj-30",
										0
									],
									"destination": [
										"obj-31",
										0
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
										"obj-31",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-27",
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
						]
					},
					"varname": "basic_tab"
				}
			},
			{
				"box": {
					"id": "obj-258",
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
					"text": "p sound",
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
							0.0,
							26.0,
							900.0,
							694.0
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
						"gridsnaponopen": 1,
						"objectsnaponopen": 1,
						"showontab": 1,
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
										15.0,
										600.0,
										30.0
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
										23.0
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
										870.0,
										63.0
									],
									"text": "Sound in, voices out. A short sound file of the package plays through tarno.peaks~, which analyses it and sends a frame of peaks every hop: the magnitudes, then the frequencies, straight into the two inlets of tarno.voicekeeper, whose 8 voices play on the poly~ bank. Turn audio on (1), then the file (2). At the end of the file the frames go on, empty, and the voices release; (3) lets you hear the file itself beside them.",
									"linecount": 4
								}
							},
							{
								"box": {
									"id": "obj-43",
									"maxclass": "toggle",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"int"
									],
									"patching_rect": [
										15.0,
										150.0,
										24.0,
										24.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-44",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										45.0,
										150.0,
										210.0,
										21.0
									],
									"text": "2. play the file (it loops)"
								}
							},
							{
								"box": {
									"id": "obj-45",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"bang"
									],
									"patching_rect": [
										270.0,
										150.0,
										65.0,
										22.0
									],
									"text": "loadbang"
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
										270.0,
										180.0,
										231.0,
										22.0
									],
									"text": "open tarno-partials.wav, loop 1"
								}
							},
							{
								"box": {
									"id": "obj-47",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										510.0,
										180.0,
										360.0,
										35.0
									],
									"text": "a sound of the package: seven partials that start, glide and stop",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-48",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 2,
									"outlettype": [
										"signal",
										"bang"
									],
									"patching_rect": [
										15.0,
										225.0,
										60.0,
										22.0
									],
									"text": "sfplay~ 1"
								}
							},
							{
								"box": {
									"id": "obj-49",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 3,
									"outlettype": [
										"",
										"",
										""
									],
									"patching_rect": [
										15.0,
										270.0,
										99.0,
										22.0
									],
									"text": "tarno.peaks~"
								}
							},
							{
								"box": {
									"id": "obj-50",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										120.0,
										270.0,
										390.0,
										21.0
									],
									"text": "a frame every 512 samples (11.6 ms), empty in silence"
								}
							},
							{
								"box": {
									"id": "obj-51",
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
										315.0,
										150.0,
										22.0
									],
									"text": "tarno.voicekeeper 8"
								}
							},
							{
								"box": {
									"id": "obj-52",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										180.0,
										315.0,
										150.0,
										21.0
									],
									"text": "8 voices: slots 0 to 7"
								}
							},
							{
								"box": {
									"id": "obj-53",
									"maxclass": "newobj",
									"numinlets": 3,
									"numoutlets": 1,
									"outlettype": [
										"signal"
									],
									"patching_rect": [
										15.0,
										360.0,
										240.0,
										22.0
									],
									"text": "poly~ tarno.voiceallocator-voice 8"
								}
							},
							{
								"box": {
									"id": "obj-54",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										"signal"
									],
									"patching_rect": [
										15.0,
										405.0,
										45.0,
										22.0
									],
									"text": "*~ 0.5"
								}
							},
							{
								"box": {
									"id": "obj-55",
									"maxclass": "ezdac~",
									"numinlets": 2,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										450.0,
										45.0,
										45.0
									]
								}
							},
							{
								"box": {
									"id": "obj-56",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										75.0,
										465.0,
										270.0,
										21.0
									],
									"text": "1. audio on/off: click the loudspeaker"
								}
							},
							{
								"box": {
									"id": "obj-57",
									"maxclass": "toggle",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"int"
									],
									"patching_rect": [
										270.0,
										360.0,
										24.0,
										24.0
									],
									"parameter_enable": 0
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
										300.0,
										360.0,
										170.0,
										21.0
									],
									"text": "3. the file itself on/off"
								}
							},
							{
								"box": {
									"id": "obj-59",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										"signal"
									],
									"patching_rect": [
										105.0,
										405.0,
										45.0,
										22.0
									],
									"text": "*~ 0."
								}
							},
							{
								"box": {
									"id": "obj-60",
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
										480.0,
										360.0,
										355.0,
										22.0
									],
									"text": "unpack 0 0 0 0 0 0 0 0"
								}
							},
							{
								"box": {
									"id": "obj-61",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										480.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-62",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										525.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-63",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										570.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-64",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										615.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-65",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										660.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-66",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										705.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-67",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										750.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-68",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										795.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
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
										480.0,
										420.0,
										360.0,
										35.0
									],
									"text": "state of slots 0 to 7: 0 off, 1 attack, 2 sustain, 3 release, 4 retrigger",
									"linecount": 2
								}
							}
						],
						"lines": [
							{
								"patchline": {
									"source": [
										"obj-43",
										0
									],
									"destination": [
										"obj-48",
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
										"obj-46",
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
										"obj-48",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-48",
										0
									],
									"destination": [
										"obj-49",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-49",
										1
									],
									"destination": [
										"obj-51",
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
										"obj-51",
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
										"obj-53",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-51",
										1
									],
									"destination": [
										"obj-53",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-51",
										2
									],
									"destination": [
										"obj-53",
										2
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-53",
										0
									],
									"destination": [
										"obj-54",
										0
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
										"obj-54",
										0
									],
									"destination": [
										"obj-55",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-48",
										0
									],
									"destination": [
										"obj-59",
										0
									],
									"midpoints": [
										24.5,
										251.0,
										7.5,
										251.0,
										7.5,
										398.0,
										114.5,
										398.0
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
										"obj-59",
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
										"obj-55",
										0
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
										"obj-55",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-51",
										2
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
										0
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
										1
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
										"obj-60",
										2
									],
									"destination": [
										"obj-63",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-60",
										3
									],
									"destination": [
										"obj-64",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-60",
										4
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
										"obj-60",
										5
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
										"obj-60",
										6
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
										"obj-60",
										7
									],
									"destination": [
										"obj-68",
										0
									]
								}
							}
						]
					},
					"varname": "sound_tab"
				}
			},
			{
				"box": {
					"id": "obj-259",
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
							0.0,
							26.0,
							900.0,
							694.0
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
						"gridsnaponopen": 1,
						"objectsnaponopen": 1,
						"showontab": 1,
						"boxes": [
							{
								"box": {
									"id": "obj-70",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										15.0,
										600.0,
										30.0
									],
									"text": "tarno.voicekeeper",
									"fontsize": 24.0,
									"fontface": 1
								}
							},
							{
								"box": {
									"id": "obj-71",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										45.0,
										600.0,
										23.0
									],
									"text": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
									"fontsize": 13.0
								}
							},
							{
								"box": {
									"id": "obj-72",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										75.0,
										870.0,
										35.0
									],
									"text": "Click the frames in order. Each sends its magnitudes into the right inlet, then the frequencies into the left inlet, which starts the frame. Frame 2 leaves out the 880 Hz peak for one frame.",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-73",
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
										345.0,
										190.0,
										22.0
									],
									"text": "tarno.voicekeeper 4"
								}
							},
							{
								"box": {
									"id": "obj-74",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										120.0,
										150.0,
										49.0
									],
									"text": "1: two peaks start two tracks: attack (1) on slots 0 and 1",
									"linecount": 3
								}
							},
							{
								"box": {
									"id": "obj-75",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										195.0,
										63.0,
										22.0
									],
									"text": "frame 1"
								}
							},
							{
								"box": {
									"id": "obj-76",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"bang",
										"bang"
									],
									"patching_rect": [
										15.0,
										225.0,
										40.0,
										22.0
									],
									"text": "t b b"
								}
							},
							{
								"box": {
									"id": "obj-77",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										60.0,
										255.0,
										70.0,
										22.0
									],
									"text": "0.5 0.25"
								}
							},
							{
								"box": {
									"id": "obj-78",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										15.0,
										285.0,
										63.0,
										22.0
									],
									"text": "440 880"
								}
							},
							{
								"box": {
									"id": "obj-79",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										195.0,
										120.0,
										150.0,
										63.0
									],
									"text": "2: 880 Hz is missing: slot 1 holds its pitch, 12 dB quieter, still in sustain (2)",
									"linecount": 4
								}
							},
							{
								"box": {
									"id": "obj-80",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										195.0,
										195.0,
										63.0,
										22.0
									],
									"text": "frame 2"
								}
							},
							{
								"box": {
									"id": "obj-81",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"bang",
										"bang"
									],
									"patching_rect": [
										195.0,
										225.0,
										40.0,
										22.0
									],
									"text": "t b b"
								}
							},
							{
								"box": {
									"id": "obj-82",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										240.0,
										255.0,
										35.0,
										22.0
									],
									"text": "0.5"
								}
							},
							{
								"box": {
									"id": "obj-83",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										195.0,
										285.0,
										35.0,
										22.0
									],
									"text": "441"
								}
							},
							{
								"box": {
									"id": "obj-84",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										375.0,
										120.0,
										150.0,
										49.0
									],
									"text": "3: it is back: slot 1 goes on in sustain, with no new attack",
									"linecount": 3
								}
							},
							{
								"box": {
									"id": "obj-85",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										375.0,
										195.0,
										63.0,
										22.0
									],
									"text": "frame 3"
								}
							},
							{
								"box": {
									"id": "obj-86",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"bang",
										"bang"
									],
									"patching_rect": [
										375.0,
										225.0,
										40.0,
										22.0
									],
									"text": "t b b"
								}
							},
							{
								"box": {
									"id": "obj-87",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										420.0,
										255.0,
										70.0,
										22.0
									],
									"text": "0.5 0.25"
								}
							},
							{
								"box": {
									"id": "obj-88",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										375.0,
										285.0,
										63.0,
										22.0
									],
									"text": "441 879"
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
										555.0,
										120.0,
										150.0,
										63.0
									],
									"text": "4: no peaks: the voices hold for gap frames (click again), then release (3)",
									"linecount": 4
								}
							},
							{
								"box": {
									"id": "obj-90",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										555.0,
										195.0,
										63.0,
										22.0
									],
									"text": "frame 4"
								}
							},
							{
								"box": {
									"id": "obj-91",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"bang",
										"bang"
									],
									"patching_rect": [
										555.0,
										225.0,
										40.0,
										22.0
									],
									"text": "t b b"
								}
							},
							{
								"box": {
									"id": "obj-92",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										600.0,
										255.0,
										35.0,
										22.0
									],
									"text": "0"
								}
							},
							{
								"box": {
									"id": "obj-93",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										555.0,
										285.0,
										35.0,
										22.0
									],
									"text": "0"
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
										735.0,
										120.0,
										150.0,
										49.0
									],
									"text": "5: a frame of one peak is a single number on each inlet",
									"linecount": 3
								}
							},
							{
								"box": {
									"id": "obj-95",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										735.0,
										195.0,
										70.0,
										22.0
									],
									"text": "one peak"
								}
							},
							{
								"box": {
									"id": "obj-96",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"bang",
										"bang"
									],
									"patching_rect": [
										735.0,
										225.0,
										40.0,
										22.0
									],
									"text": "t b b"
								}
							},
							{
								"box": {
									"id": "obj-97",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										780.0,
										255.0,
										35.0,
										22.0
									],
									"text": "0.4"
								}
							},
							{
								"box": {
									"id": "obj-98",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										735.0,
										285.0,
										35.0,
										22.0
									],
									"text": "440"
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
										210.0,
										345.0,
										330.0,
										35.0
									],
									"text": "argument: 4 voices, which is also the most it can use",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-100",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 2,
									"outlettype": [
										"",
										""
									],
									"patching_rect": [
										15.0,
										390.0,
										80.0,
										22.0
									],
									"text": "route clear"
								}
							},
							{
								"box": {
									"id": "obj-101",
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
										435.0,
										175.0,
										22.0
									],
									"text": "unpack 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-102",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										15.0,
										465.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-103",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										60.0,
										465.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-104",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										105.0,
										465.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-105",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										150.0,
										465.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-106",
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
										225.0,
										435.0,
										175.0,
										22.0
									],
									"text": "unpack 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-107",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										225.0,
										465.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-108",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										270.0,
										465.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-109",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										315.0,
										465.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-110",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										360.0,
										465.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-111",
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
										435.0,
										435.0,
										175.0,
										22.0
									],
									"text": "unpack 0 0 0 0"
								}
							},
							{
								"box": {
									"id": "obj-112",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										435.0,
										465.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-113",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										480.0,
										465.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-114",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										525.0,
										465.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-115",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										570.0,
										465.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-116",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										495.0,
										195.0,
										35.0
									],
									"text": "frequency of slots 0 to 3 (Hz)",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-117",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										225.0,
										495.0,
										195.0,
										21.0
									],
									"text": "magnitude of slots 0 to 3"
								}
							},
							{
								"box": {
									"id": "obj-118",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										435.0,
										495.0,
										240.0,
										35.0
									],
									"text": "state: 0 off, 1 attack, 2 sustain, 3 release, 4 retrigger",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-119",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										555.0,
										600.0,
										35.0
									],
									"text": "The states leave first and the frequencies last, so a voice's envelope can be set before its frequency arrives.",
									"linecount": 2
								}
							}
						],
						"lines": [
							{
								"patchline": {
									"source": [
										"obj-75",
										0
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
										"obj-76",
										1
									],
									"destination": [
										"obj-77",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-76",
										0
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
										"obj-73",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-77",
										0
									],
									"destination": [
										"obj-73",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-80",
										0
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
										"obj-81",
										1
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
										"obj-81",
										0
									],
									"destination": [
										"obj-83",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-83",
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
										"obj-82",
										0
									],
									"destination": [
										"obj-73",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-85",
										0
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
										"obj-86",
										1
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
										"obj-86",
										0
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
										"obj-88",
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
										"obj-87",
										0
									],
									"destination": [
										"obj-73",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-90",
										0
									],
									"destination": [
										"obj-91",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-91",
										1
									],
									"destination": [
										"obj-92",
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
										"obj-93",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-93",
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
										"obj-92",
										0
									],
									"destination": [
										"obj-73",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-95",
										0
									],
									"destination": [
										"obj-96",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-96",
										1
									],
									"destination": [
										"obj-97",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-96",
										0
									],
									"destination": [
										"obj-98",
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
										"obj-73",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-97",
										0
									],
									"destination": [
										"obj-73",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-73",
										0
									],
									"destination": [
										"obj-100",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-100",
										1
									],
									"destination": [
										"obj-101",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-101",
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
										"obj-101",
										1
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
										"obj-101",
										2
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
										"obj-101",
										3
									],
									"destination": [
										"obj-105",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-73",
										1
									],
									"destination": [
										"obj-106",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-106",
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
										"obj-106",
										1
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
										"obj-106",
										2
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
										"obj-106",
										3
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
										"obj-73",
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
										"obj-112",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-111",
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
										"obj-111",
										2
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
										"obj-111",
										3
									],
									"destination": [
										"obj-115",
										0
									]
								}
							}
						]
					},
					"varname": "states_tab"
				}
			},
			{
				"box": {
					"id": "obj-260",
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
							0.0,
							26.0,
							900.0,
							694.0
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
						"gridsnaponopen": 1,
						"objectsnaponopen": 1,
						"showontab": 1,
						"boxes": [
							{
								"box": {
									"id": "obj-120",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										15.0,
										600.0,
										30.0
									],
									"text": "tarno.voicekeeper",
									"fontsize": 24.0,
									"fontface": 1
								}
							},
							{
								"box": {
									"id": "obj-121",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										45.0,
										600.0,
										23.0
									],
									"text": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
									"fontsize": 13.0
								}
							},
							{
								"box": {
									"id": "obj-122",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										75.0,
										870.0,
										21.0
									],
									"text": "Every parameter is an attribute: set it here, by message (trackprob 0.7) or in the box (tarno.voicekeeper 8 @trackprob 0.7)."
								}
							},
							{
								"box": {
									"id": "obj-123",
									"maxclass": "toggle",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"int"
									],
									"patching_rect": [
										30.0,
										510.0,
										24.0,
										24.0
									],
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
										60.0,
										510.0,
										600.0,
										21.0
									],
									"text": "partials on/off: the four partials of the basic tab (double-click p partials to see them)"
								}
							},
							{
								"box": {
									"id": "obj-148",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										""
									],
									"patching_rect": [
										30.0,
										540.0,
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
											0.0,
											26.0,
											810.0,
											450.0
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
										"gridsnaponopen": 1,
										"objectsnaponopen": 1,
										"boxes": [
											{
												"box": {
													"id": "obj-125",
													"maxclass": "newobj",
													"numinlets": 0,
													"numoutlets": 1,
													"outlettype": [
														"int"
													],
													"patching_rect": [
														645.0,
														195.0,
														30.0,
														22.0
													],
													"text": "inlet",
													"comment": "partials on/off"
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
														690.0,
														195.0,
														105.0,
														21.0
													],
													"text": "partials on/off"
												}
											},
											{
												"box": {
													"id": "obj-127",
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
													"id": "obj-128",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														"bang"
													],
													"patching_rect": [
														15.0,
														90.0,
														65.0,
														22.0
													],
													"text": "metro 50"
												}
											},
											{
												"box": {
													"id": "obj-129",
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
														120.0,
														85.0,
														22.0
													],
													"text": "counter 0 79"
												}
											},
											{
												"box": {
													"id": "obj-130",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 2,
													"outlettype": [
														"int",
														"int"
													],
													"patching_rect": [
														15.0,
														150.0,
														40.0,
														22.0
													],
													"text": "t i i"
												}
											},
											{
												"box": {
													"id": "obj-131",
													"maxclass": "comment",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														120.0,
														90.0,
														330.0,
														35.0
													],
													"text": "the clock: a frame every 50 ms from the moment the patch opens, 80 frames in a loop (4 s)",
													"linecount": 2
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
														420.0,
														150.0,
														255.0,
														35.0
													],
													"text": "magnitudes: they go first, into the right inlet",
													"linecount": 2
												}
											},
											{
												"box": {
													"id": "obj-133",
													"maxclass": "comment",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														105.0,
														195.0,
														225.0,
														21.0
													],
													"text": "frequencies (Hz) start the frame"
												}
											},
											{
												"box": {
													"id": "obj-134",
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
														195.0,
														80.0,
														22.0
													],
													"text": "t i i i i"
												}
											},
											{
												"box": {
													"id": "obj-135",
													"maxclass": "newobj",
													"numinlets": 4,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														15.0,
														345.0,
														120.0,
														22.0
													],
													"text": "pack 0. 0. 0. 0."
												}
											},
											{
												"box": {
													"id": "obj-136",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														15.0,
														225.0,
														240.0,
														22.0
													],
													"text": "expr 220. + 3.*sin($i1*0.4)"
												}
											},
											{
												"box": {
													"id": "obj-137",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														30.0,
														255.0,
														240.0,
														22.0
													],
													"text": "expr 330. + 2.*$i1"
												}
											},
											{
												"box": {
													"id": "obj-138",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														45.0,
														285.0,
														240.0,
														22.0
													],
													"text": "expr 660. - 0.5*$i1"
												}
											},
											{
												"box": {
													"id": "obj-139",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														60.0,
														315.0,
														240.0,
														22.0
													],
													"text": "expr 990. - 2.5*$i1"
												}
											},
											{
												"box": {
													"id": "obj-140",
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
														330.0,
														195.0,
														80.0,
														22.0
													],
													"text": "t i i i i"
												}
											},
											{
												"box": {
													"id": "obj-141",
													"maxclass": "newobj",
													"numinlets": 4,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														330.0,
														345.0,
														120.0,
														22.0
													],
													"text": "pack 0. 0. 0. 0."
												}
											},
											{
												"box": {
													"id": "obj-142",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														330.0,
														225.0,
														240.0,
														22.0
													],
													"text": "expr (0.3 + 0.1*cos($i1*0.1))*$i2"
												}
											},
											{
												"box": {
													"id": "obj-143",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														345.0,
														255.0,
														240.0,
														22.0
													],
													"text": "expr 0.25*($i1 < 60)*$i2"
												}
											},
											{
												"box": {
													"id": "obj-144",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														360.0,
														285.0,
														240.0,
														22.0
													],
													"text": "expr 0.2*($i1 >= 20 && $i1 < 50)*$i2"
												}
											},
											{
												"box": {
													"id": "obj-145",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														375.0,
														315.0,
														240.0,
														22.0
													],
													"text": "expr 0.15*($i1 >= 40)*$i2"
												}
											},
											{
												"box": {
													"id": "obj-146",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														15.0,
														390.0,
														30.0,
														22.0
													],
													"text": "outlet",
													"comment": "frequencies"
												}
											},
											{
												"box": {
													"id": "obj-147",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														330.0,
														390.0,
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
														"obj-127",
														0
													],
													"destination": [
														"obj-128",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-128",
														0
													],
													"destination": [
														"obj-129",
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
														"obj-130",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-130",
														0
													],
													"destination": [
														"obj-134",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-134",
														0
													],
													"destination": [
														"obj-136",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-136",
														0
													],
													"destination": [
														"obj-135",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-134",
														1
													],
													"destination": [
														"obj-137",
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
														"obj-135",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-134",
														2
													],
													"destination": [
														"obj-138",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-138",
														0
													],
													"destination": [
														"obj-135",
														2
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-134",
														3
													],
													"destination": [
														"obj-139",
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
														"obj-135",
														3
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-130",
														1
													],
													"destination": [
														"obj-140",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-140",
														0
													],
													"destination": [
														"obj-142",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-142",
														0
													],
													"destination": [
														"obj-141",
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
														"obj-142",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-140",
														1
													],
													"destination": [
														"obj-143",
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
														"obj-141",
														1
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
														"obj-143",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-140",
														2
													],
													"destination": [
														"obj-144",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-144",
														0
													],
													"destination": [
														"obj-141",
														2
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
														"obj-144",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-140",
														3
													],
													"destination": [
														"obj-145",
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
														"obj-141",
														3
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
														"obj-145",
														1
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
														"obj-146",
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
														"obj-147",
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
									"id": "obj-149",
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
										30.0,
										570.0,
										240.0,
										22.0
									],
									"text": "tarno.voicekeeper 8 @warnings 1"
								}
							},
							{
								"box": {
									"id": "obj-150",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										105.0,
										225.0,
										22.0
									],
									"attr": "numvoices",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-151",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										105.0,
										420.0,
										21.0
									],
									"text": "voices in use, at most maxnumvoices (the box's argument)"
								}
							},
							{
								"box": {
									"id": "obj-152",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										135.0,
										225.0,
										22.0
									],
									"attr": "prioritisedvoices",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-153",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										135.0,
										420.0,
										21.0
									],
									"text": "lowest, loudest (the default), or loudest as heard at phon first"
								}
							},
							{
								"box": {
									"id": "obj-154",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										165.0,
										225.0,
										22.0
									],
									"attr": "mintracklen",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-155",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										165.0,
										420.0,
										21.0
									],
									"text": "frames a track lasts before it sounds: fewer stray voices"
								}
							},
							{
								"box": {
									"id": "obj-156",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										195.0,
										225.0,
										22.0
									],
									"attr": "birthlowthreshold",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-157",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										195.0,
										420.0,
										21.0
									],
									"text": "dB below the loudest peak a new low track must reach"
								}
							},
							{
								"box": {
									"id": "obj-158",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										225.0,
										225.0,
										22.0
									],
									"attr": "birthhighthreshold",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-159",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										225.0,
										420.0,
										21.0
									],
									"text": "the same towards high frequencies"
								}
							},
							{
								"box": {
									"id": "obj-160",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										255.0,
										225.0,
										22.0
									],
									"attr": "trackmagrange",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-161",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										255.0,
										420.0,
										21.0
									],
									"text": "how far (dB) a track's level may move in a frame"
								}
							},
							{
								"box": {
									"id": "obj-162",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										285.0,
										225.0,
										22.0
									],
									"attr": "trackfreqrange",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-163",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										285.0,
										420.0,
										21.0
									],
									"text": "how far (Hz) a track's frequency may move in a frame"
								}
							},
							{
								"box": {
									"id": "obj-164",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										315.0,
										225.0,
										22.0
									],
									"attr": "trackprob",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-165",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										315.0,
										420.0,
										21.0
									],
									"text": "how readily a peak continues a track"
								}
							},
							{
								"box": {
									"id": "obj-166",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										345.0,
										225.0,
										22.0
									],
									"attr": "hold",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-167",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										345.0,
										420.0,
										21.0
									],
									"text": "frames a contender must lead to take a sounding voice"
								}
							},
							{
								"box": {
									"id": "obj-168",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										375.0,
										225.0,
										22.0
									],
									"attr": "margin",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-169",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										375.0,
										420.0,
										21.0
									],
									"text": "and by how many dB, in the loudness orders"
								}
							},
							{
								"box": {
									"id": "obj-170",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										405.0,
										225.0,
										22.0
									],
									"attr": "gap",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-171",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										405.0,
										420.0,
										21.0
									],
									"text": "frames a voice holds, fading, for a partial that dropped out"
								}
							},
							{
								"box": {
									"id": "obj-172",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										435.0,
										225.0,
										22.0
									],
									"attr": "phon",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-173",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										435.0,
										420.0,
										21.0
									],
									"text": "listening level (phon) of the loudest-as-heard order"
								}
							},
							{
								"box": {
									"id": "obj-174",
									"maxclass": "attrui",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										465.0,
										225.0,
										22.0
									],
									"attr": "warnings",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-175",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										465.0,
										420.0,
										21.0
									],
									"text": "report out-of-range settings in the Max Console"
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
										285.0,
										570.0,
										600.0,
										35.0
									],
									"text": "read-only: delay, the frames the voices follow the input, and latency, always 0; below, the frequencies (Hz) and states of slots 0 to 7",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-177",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 2,
									"outlettype": [
										"",
										""
									],
									"patching_rect": [
										30.0,
										600.0,
										80.0,
										22.0
									],
									"text": "route clear"
								}
							},
							{
								"box": {
									"id": "obj-178",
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
										30.0,
										630.0,
										355.0,
										22.0
									],
									"text": "unpack 0. 0. 0. 0. 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-179",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										30.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-180",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										75.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-181",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										120.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-182",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										165.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-183",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										210.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-184",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										255.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-185",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										300.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-186",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										345.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-187",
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
										435.0,
										630.0,
										355.0,
										22.0
									],
									"text": "unpack 0 0 0 0 0 0 0 0"
								}
							},
							{
								"box": {
									"id": "obj-188",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										435.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-189",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										480.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-190",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										525.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-191",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										570.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-192",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										615.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-193",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										660.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-194",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										705.0,
										660.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-195",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										750.0,
										660.0,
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
										"obj-123",
										0
									],
									"destination": [
										"obj-148",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-148",
										0
									],
									"destination": [
										"obj-149",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-148",
										1
									],
									"destination": [
										"obj-149",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-150",
										0
									],
									"destination": [
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										131.0,
										20.0,
										131.0,
										20.0,
										563.0,
										39.5,
										563.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-152",
										0
									],
									"destination": [
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										161.0,
										20.0,
										161.0,
										20.0,
										563.0,
										39.5,
										563.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-154",
										0
									],
									"destination": [
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										191.0,
										20.0,
										191.0,
										20.0,
										563.0,
										39.5,
										563.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-156",
										0
									],
									"destination": [
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										221.0,
										20.0,
										221.0,
										20.0,
										563.0,
										39.5,
										563.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-158",
										0
									],
									"destination": [
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										251.0,
										20.0,
										251.0,
										20.0,
										563.0,
										39.5,
										563.0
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
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										281.0,
										20.0,
										281.0,
										20.0,
										563.0,
										39.5,
										563.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-162",
										0
									],
									"destination": [
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										311.0,
										20.0,
										311.0,
										20.0,
										563.0,
										39.5,
										563.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-164",
										0
									],
									"destination": [
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										341.0,
										20.0,
										341.0,
										20.0,
										563.0,
										39.5,
										563.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-166",
										0
									],
									"destination": [
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										371.0,
										20.0,
										371.0,
										20.0,
										563.0,
										39.5,
										563.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-168",
										0
									],
									"destination": [
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										401.0,
										20.0,
										401.0,
										20.0,
										563.0,
										39.5,
										563.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-170",
										0
									],
									"destination": [
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										431.0,
										20.0,
										431.0,
										20.0,
										563.0,
										39.5,
										563.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-172",
										0
									],
									"destination": [
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										461.0,
										20.0,
										461.0,
										20.0,
										563.0,
										39.5,
										563.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-174",
										0
									],
									"destination": [
										"obj-149",
										0
									],
									"midpoints": [
										39.5,
										491.0,
										20.0,
										491.0,
										20.0,
										563.0,
										39.5,
										563.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-149",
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
										1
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
										"obj-178",
										1
									],
									"destination": [
										"obj-180",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-178",
										2
									],
									"destination": [
										"obj-181",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-178",
										3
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
										"obj-178",
										4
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
										"obj-178",
										5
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
										"obj-178",
										6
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
										"obj-178",
										7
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
										"obj-149",
										2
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
										"obj-188",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-187",
										1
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
										"obj-187",
										2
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
										"obj-187",
										3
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
										"obj-187",
										4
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
										"obj-187",
										5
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
										"obj-187",
										6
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
										"obj-187",
										7
									],
									"destination": [
										"obj-195",
										0
									]
								}
							}
						]
					},
					"varname": "parameters_tab"
				}
			},
			{
				"box": {
					"id": "obj-261",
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
							0.0,
							26.0,
							900.0,
							694.0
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
						"gridsnaponopen": 1,
						"objectsnaponopen": 1,
						"showontab": 1,
						"boxes": [
							{
								"box": {
									"id": "obj-196",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										15.0,
										600.0,
										30.0
									],
									"text": "tarno.voicekeeper",
									"fontsize": 24.0,
									"fontface": 1
								}
							},
							{
								"box": {
									"id": "obj-197",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										45.0,
										600.0,
										23.0
									],
									"text": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
									"fontsize": 13.0
								}
							},
							{
								"box": {
									"id": "obj-198",
									"maxclass": "toggle",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"int"
									],
									"patching_rect": [
										30.0,
										345.0,
										24.0,
										24.0
									],
									"parameter_enable": 0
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
										60.0,
										345.0,
										600.0,
										21.0
									],
									"text": "partials on/off: the four partials of the basic tab (double-click p partials to see them)"
								}
							},
							{
								"box": {
									"id": "obj-223",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										""
									],
									"patching_rect": [
										30.0,
										375.0,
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
											0.0,
											26.0,
											810.0,
											450.0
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
										"gridsnaponopen": 1,
										"objectsnaponopen": 1,
										"boxes": [
											{
												"box": {
													"id": "obj-200",
													"maxclass": "newobj",
													"numinlets": 0,
													"numoutlets": 1,
													"outlettype": [
														"int"
													],
													"patching_rect": [
														645.0,
														195.0,
														30.0,
														22.0
													],
													"text": "inlet",
													"comment": "partials on/off"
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
														690.0,
														195.0,
														105.0,
														21.0
													],
													"text": "partials on/off"
												}
											},
											{
												"box": {
													"id": "obj-202",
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
													"id": "obj-203",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														"bang"
													],
													"patching_rect": [
														15.0,
														90.0,
														65.0,
														22.0
													],
													"text": "metro 50"
												}
											},
											{
												"box": {
													"id": "obj-204",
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
														120.0,
														85.0,
														22.0
													],
													"text": "counter 0 79"
												}
											},
											{
												"box": {
													"id": "obj-205",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 2,
													"outlettype": [
														"int",
														"int"
													],
													"patching_rect": [
														15.0,
														150.0,
														40.0,
														22.0
													],
													"text": "t i i"
												}
											},
											{
												"box": {
													"id": "obj-206",
													"maxclass": "comment",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														120.0,
														90.0,
														330.0,
														35.0
													],
													"text": "the clock: a frame every 50 ms from the moment the patch opens, 80 frames in a loop (4 s)",
													"linecount": 2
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
														420.0,
														150.0,
														255.0,
														35.0
													],
													"text": "magnitudes: they go first, into the right inlet",
													"linecount": 2
												}
											},
											{
												"box": {
													"id": "obj-208",
													"maxclass": "comment",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														105.0,
														195.0,
														225.0,
														21.0
													],
													"text": "frequencies (Hz) start the frame"
												}
											},
											{
												"box": {
													"id": "obj-209",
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
														195.0,
														80.0,
														22.0
													],
													"text": "t i i i i"
												}
											},
											{
												"box": {
													"id": "obj-210",
													"maxclass": "newobj",
													"numinlets": 4,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														15.0,
														345.0,
														120.0,
														22.0
													],
													"text": "pack 0. 0. 0. 0."
												}
											},
											{
												"box": {
													"id": "obj-211",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														15.0,
														225.0,
														240.0,
														22.0
													],
													"text": "expr 220. + 3.*sin($i1*0.4)"
												}
											},
											{
												"box": {
													"id": "obj-212",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														30.0,
														255.0,
														240.0,
														22.0
													],
													"text": "expr 330. + 2.*$i1"
												}
											},
											{
												"box": {
													"id": "obj-213",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														45.0,
														285.0,
														240.0,
														22.0
													],
													"text": "expr 660. - 0.5*$i1"
												}
											},
											{
												"box": {
													"id": "obj-214",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														60.0,
														315.0,
														240.0,
														22.0
													],
													"text": "expr 990. - 2.5*$i1"
												}
											},
											{
												"box": {
													"id": "obj-215",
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
														330.0,
														195.0,
														80.0,
														22.0
													],
													"text": "t i i i i"
												}
											},
											{
												"box": {
													"id": "obj-216",
													"maxclass": "newobj",
													"numinlets": 4,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														330.0,
														345.0,
														120.0,
														22.0
													],
													"text": "pack 0. 0. 0. 0."
												}
											},
											{
												"box": {
													"id": "obj-217",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														330.0,
														225.0,
														240.0,
														22.0
													],
													"text": "expr (0.3 + 0.1*cos($i1*0.1))*$i2"
												}
											},
											{
												"box": {
													"id": "obj-218",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														345.0,
														255.0,
														240.0,
														22.0
													],
													"text": "expr 0.25*($i1 < 60)*$i2"
												}
											},
											{
												"box": {
													"id": "obj-219",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														360.0,
														285.0,
														240.0,
														22.0
													],
													"text": "expr 0.2*($i1 >= 20 && $i1 < 50)*$i2"
												}
											},
											{
												"box": {
													"id": "obj-220",
													"maxclass": "newobj",
													"numinlets": 2,
													"numoutlets": 1,
													"outlettype": [
														""
													],
													"patching_rect": [
														375.0,
														315.0,
														240.0,
														22.0
													],
													"text": "expr 0.15*($i1 >= 40)*$i2"
												}
											},
											{
												"box": {
													"id": "obj-221",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														15.0,
														390.0,
														30.0,
														22.0
													],
													"text": "outlet",
													"comment": "frequencies"
												}
											},
											{
												"box": {
													"id": "obj-222",
													"maxclass": "newobj",
													"numinlets": 1,
													"numoutlets": 0,
													"outlettype": [],
													"patching_rect": [
														330.0,
														390.0,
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
														"obj-202",
														0
													],
													"destination": [
														"obj-203",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-203",
														0
													],
													"destination": [
														"obj-204",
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
														"obj-205",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-205",
														0
													],
													"destination": [
														"obj-209",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-209",
														0
													],
													"destination": [
														"obj-211",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-211",
														0
													],
													"destination": [
														"obj-210",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-209",
														1
													],
													"destination": [
														"obj-212",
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
														"obj-210",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-209",
														2
													],
													"destination": [
														"obj-213",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-213",
														0
													],
													"destination": [
														"obj-210",
														2
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-209",
														3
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
														"obj-210",
														3
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-205",
														1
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
														"obj-215",
														0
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
														"obj-217",
														0
													],
													"destination": [
														"obj-216",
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
														"obj-217",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-215",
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
														"obj-216",
														1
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
														"obj-218",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-215",
														2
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
														"obj-219",
														0
													],
													"destination": [
														"obj-216",
														2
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
														"obj-219",
														1
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-215",
														3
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
														"obj-220",
														0
													],
													"destination": [
														"obj-216",
														3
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
														"obj-220",
														1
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
														"obj-221",
														0
													]
												}
											},
											{
												"patchline": {
													"source": [
														"obj-216",
														0
													],
													"destination": [
														"obj-222",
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
									"id": "obj-224",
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
										30.0,
										405.0,
										190.0,
										22.0
									],
									"text": "tarno.voicekeeper 4"
								}
							},
							{
								"box": {
									"id": "obj-225",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										90.0,
										49.0,
										22.0
									],
									"text": "clear"
								}
							},
							{
								"box": {
									"id": "obj-226",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										165.0,
										90.0,
										720.0,
										21.0
									],
									"text": "free every voice: the next frame starts its tracks again as attacks (echoed as clear from the left outlet)"
								}
							},
							{
								"box": {
									"id": "obj-227",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										120.0,
										49.0,
										22.0
									],
									"text": "reset"
								}
							},
							{
								"box": {
									"id": "obj-228",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										165.0,
										120.0,
										720.0,
										21.0
									],
									"text": "restore the attributes the object had when it was made"
								}
							},
							{
								"box": {
									"id": "obj-229",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										150.0,
										63.0,
										22.0
									],
									"text": "version"
								}
							},
							{
								"box": {
									"id": "obj-230",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										165.0,
										150.0,
										720.0,
										21.0
									],
									"text": "print the version to the Max Console"
								}
							},
							{
								"box": {
									"id": "obj-231",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										180.0,
										98.0,
										22.0
									],
									"text": "getnumvoices"
								}
							},
							{
								"box": {
									"id": "obj-232",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										165.0,
										180.0,
										720.0,
										21.0
									],
									"text": "ask for an attribute (get + its name): the reply, numvoices 4, leaves the rightmost outlet"
								}
							},
							{
								"box": {
									"id": "obj-233",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										210.0,
										91.0,
										22.0
									],
									"text": "numvoices 2"
								}
							},
							{
								"box": {
									"id": "obj-234",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										165.0,
										210.0,
										720.0,
										21.0
									],
									"text": "use 2 voices: lists of 2 values"
								}
							},
							{
								"box": {
									"id": "obj-235",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										240.0,
										91.0,
										22.0
									],
									"text": "numvoices 4"
								}
							},
							{
								"box": {
									"id": "obj-236",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										165.0,
										240.0,
										720.0,
										21.0
									],
									"text": "back to 4, the most this box allows"
								}
							},
							{
								"box": {
									"id": "obj-237",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										270.0,
										84.0,
										22.0
									],
									"text": "warnings 1"
								}
							},
							{
								"box": {
									"id": "obj-238",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										165.0,
										270.0,
										720.0,
										21.0
									],
									"text": "report out-of-range settings in the Max Console"
								}
							},
							{
								"box": {
									"id": "obj-239",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										300.0,
										98.0,
										22.0
									],
									"text": "numvoices 10"
								}
							},
							{
								"box": {
									"id": "obj-240",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										165.0,
										300.0,
										720.0,
										21.0
									],
									"text": "more than the maximum: held at 4 (with a warning when warnings is 1)"
								}
							},
							{
								"box": {
									"id": "obj-241",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 2,
									"outlettype": [
										"",
										""
									],
									"patching_rect": [
										30.0,
										450.0,
										80.0,
										22.0
									],
									"text": "route clear"
								}
							},
							{
								"box": {
									"id": "obj-242",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										600.0,
										450.0,
										90.0,
										22.0
									],
									"text": "print dumpout"
								}
							},
							{
								"box": {
									"id": "obj-243",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										705.0,
										450.0,
										180.0,
										35.0
									],
									"text": "replies go to the Max Console",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-244",
									"maxclass": "button",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"bang"
									],
									"patching_rect": [
										30.0,
										495.0,
										24.0,
										24.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-245",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										60.0,
										495.0,
										150.0,
										21.0
									],
									"text": "clear is echoed here"
								}
							},
							{
								"box": {
									"id": "obj-246",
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
										240.0,
										495.0,
										175.0,
										22.0
									],
									"text": "unpack 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-247",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										240.0,
										525.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-248",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										285.0,
										525.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-249",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										330.0,
										525.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-250",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										375.0,
										525.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-251",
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
										450.0,
										495.0,
										175.0,
										22.0
									],
									"text": "unpack 0 0 0 0"
								}
							},
							{
								"box": {
									"id": "obj-252",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										450.0,
										525.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-253",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										495.0,
										525.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-254",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										540.0,
										525.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-255",
									"maxclass": "number",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										585.0,
										525.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-256",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										240.0,
										555.0,
										420.0,
										21.0
									],
									"text": "frequencies (Hz) and states of slots 0 to 3"
								}
							}
						],
						"lines": [
							{
								"patchline": {
									"source": [
										"obj-198",
										0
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
										"obj-224",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-225",
										0
									],
									"destination": [
										"obj-224",
										0
									],
									"midpoints": [
										39.5,
										116.0,
										20.0,
										116.0,
										20.0,
										398.0,
										39.5,
										398.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-227",
										0
									],
									"destination": [
										"obj-224",
										0
									],
									"midpoints": [
										39.5,
										146.0,
										20.0,
										146.0,
										20.0,
										398.0,
										39.5,
										398.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-229",
										0
									],
									"destination": [
										"obj-224",
										0
									],
									"midpoints": [
										39.5,
										176.0,
										20.0,
										176.0,
										20.0,
										398.0,
										39.5,
										398.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-231",
										0
									],
									"destination": [
										"obj-224",
										0
									],
									"midpoints": [
										39.5,
										206.0,
										20.0,
										206.0,
										20.0,
										398.0,
										39.5,
										398.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-233",
										0
									],
									"destination": [
										"obj-224",
										0
									],
									"midpoints": [
										39.5,
										236.0,
										20.0,
										236.0,
										20.0,
										398.0,
										39.5,
										398.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-235",
										0
									],
									"destination": [
										"obj-224",
										0
									],
									"midpoints": [
										39.5,
										266.0,
										20.0,
										266.0,
										20.0,
										398.0,
										39.5,
										398.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-237",
										0
									],
									"destination": [
										"obj-224",
										0
									],
									"midpoints": [
										39.5,
										296.0,
										20.0,
										296.0,
										20.0,
										398.0,
										39.5,
										398.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-239",
										0
									],
									"destination": [
										"obj-224",
										0
									],
									"midpoints": [
										39.5,
										326.0,
										20.0,
										326.0,
										20.0,
										398.0,
										39.5,
										398.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-224",
										0
									],
									"destination": [
										"obj-241",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-224",
										3
									],
									"destination": [
										"obj-242",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-241",
										0
									],
									"destination": [
										"obj-244",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-241",
										1
									],
									"destination": [
										"obj-246",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-246",
										0
									],
									"destination": [
										"obj-247",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-246",
										1
									],
									"destination": [
										"obj-248",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-246",
										2
									],
									"destination": [
										"obj-249",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-246",
										3
									],
									"destination": [
										"obj-250",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-224",
										2
									],
									"destination": [
										"obj-251",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-251",
										0
									],
									"destination": [
										"obj-252",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-251",
										1
									],
									"destination": [
										"obj-253",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-251",
										2
									],
									"destination": [
										"obj-254",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-251",
										3
									],
									"destination": [
										"obj-255",
										0
									]
								}
							}
						]
					},
					"varname": "messages_tab"
				}
			},
			{
				"box": {
					"id": "obj-262",
					"maxclass": "newobj",
					"numinlets": 0,
					"numoutlets": 0,
					"outlettype": [],
					"patching_rect": [
						540.0,
						240.0,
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
							0.0,
							26.0,
							900.0,
							694.0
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
						"gridsnaponopen": 1,
						"objectsnaponopen": 1,
						"showontab": 1,
						"boxes": [],
						"lines": []
					},
					"varname": "q_tab"
				}
			},
			{
				"box": {
					"id": "obj-263",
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
		"lines": []
	}
}
