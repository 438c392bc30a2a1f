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
		"description": "Help for tarno.peaks~",
		"digest": "Analyse sound into a frame of spectral peaks every hop",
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
					"text": "tarno.peaks~",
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
					"text": "Analyse sound into a frame of spectral peaks every hop",
					"fontsize": 13.0
				}
			},
			{
				"box": {
					"id": "obj-114",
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
									"text": "tarno.peaks~",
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
									"text": "Analyse sound into a frame of spectral peaks every hop",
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
										870.0,
										63.0
									],
									"text": "tarno.peaks~ analyses the sound at its inlet and sends, every hop, a frame of spectral peaks, loudest first: the magnitudes (linear) from the middle outlet, then the frequencies (Hz) from the left one, two lists of equal length for the two inlets of a voice object. In silence the frame is empty, so the voices release. Here a sound file of the package, or the live input, plays through it into tarno.voiceallocator and a poly~ bank. Turn audio on (1), then the file (2) or the live input (3).",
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
									"id": "obj-7",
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
									"id": "obj-8",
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
									"id": "obj-9",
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
									"id": "obj-10",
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
									"id": "obj-11",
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
									"id": "obj-12",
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
										315.0,
										99.0,
										22.0
									],
									"text": "tarno.peaks~"
								}
							},
							{
								"box": {
									"id": "obj-13",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"signal"
									],
									"patching_rect": [
										345.0,
										225.0,
										45.0,
										22.0
									],
									"text": "adc~ 1"
								}
							},
							{
								"box": {
									"id": "obj-14",
									"maxclass": "toggle",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"int"
									],
									"patching_rect": [
										405.0,
										225.0,
										24.0,
										24.0
									],
									"parameter_enable": 0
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
										435.0,
										225.0,
										240.0,
										35.0
									],
									"text": "3. live input on/off (use headphones)",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-16",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										"signal"
									],
									"patching_rect": [
										345.0,
										270.0,
										45.0,
										22.0
									],
									"text": "*~ 0."
								}
							},
							{
								"box": {
									"id": "obj-17",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										120.0,
										315.0,
										225.0,
										35.0
									],
									"text": "a frame every 512 samples (11.6 ms)",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-18",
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
										360.0,
										150.0,
										22.0
									],
									"text": "tarno.voiceallocator 8"
								}
							},
							{
								"box": {
									"id": "obj-19",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										180.0,
										360.0,
										150.0,
										21.0
									],
									"text": "8 voices: slots 0 to 7"
								}
							},
							{
								"box": {
									"id": "obj-20",
									"maxclass": "newobj",
									"numinlets": 3,
									"numoutlets": 1,
									"outlettype": [
										"signal"
									],
									"patching_rect": [
										15.0,
										405.0,
										240.0,
										22.0
									],
									"text": "poly~ tarno.voiceallocator-voice 8"
								}
							},
							{
								"box": {
									"id": "obj-21",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										"signal"
									],
									"patching_rect": [
										15.0,
										450.0,
										45.0,
										22.0
									],
									"text": "*~ 0.5"
								}
							},
							{
								"box": {
									"id": "obj-22",
									"maxclass": "ezdac~",
									"numinlets": 2,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										15.0,
										495.0,
										45.0,
										45.0
									]
								}
							},
							{
								"box": {
									"id": "obj-23",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										75.0,
										510.0,
										270.0,
										21.0
									],
									"text": "1. audio on/off: click the loudspeaker"
								}
							},
							{
								"box": {
									"id": "obj-24",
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
										345.0,
										360.0,
										175.0,
										22.0
									],
									"text": "unpack 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-25",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										345.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-26",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										390.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-27",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										435.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-28",
									"maxclass": "flonum",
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
									"id": "obj-29",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										345.0,
										420.0,
										195.0,
										35.0
									],
									"text": "the four loudest peaks: frequency (Hz)",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-30",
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
										555.0,
										360.0,
										175.0,
										22.0
									],
									"text": "unpack 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-31",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										555.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-32",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										600.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-33",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										645.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-34",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										690.0,
										390.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-35",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										555.0,
										420.0,
										195.0,
										21.0
									],
									"text": "and magnitude (linear)"
								}
							}
						],
						"lines": [
							{
								"patchline": {
									"source": [
										"obj-6",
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
										"obj-14",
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
										"obj-16",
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
										1
									],
									"destination": [
										"obj-18",
										1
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
										"obj-20",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-18",
										1
									],
									"destination": [
										"obj-20",
										1
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-18",
										2
									],
									"destination": [
										"obj-20",
										2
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
										"obj-22",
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
										"obj-22",
										1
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
										"obj-25",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-24",
										1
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
										"obj-24",
										2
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
										"obj-24",
										3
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
										"obj-12",
										1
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
										1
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
										"obj-30",
										2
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
										"obj-30",
										3
									],
									"destination": [
										"obj-34",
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
					"id": "obj-115",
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
									"id": "obj-36",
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
									"text": "tarno.peaks~",
									"fontsize": 24.0,
									"fontface": 1
								}
							},
							{
								"box": {
									"id": "obj-37",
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
									"text": "Analyse sound into a frame of spectral peaks every hop",
									"fontsize": 13.0
								}
							},
							{
								"box": {
									"id": "obj-38",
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
									"text": "Every setting is an attribute: set it here, by message (size 4096) or in the box (tarno.peaks~ @size 4096), also while audio runs."
								}
							},
							{
								"box": {
									"id": "obj-39",
									"maxclass": "toggle",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"int"
									],
									"patching_rect": [
										30.0,
										390.0,
										24.0,
										24.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-40",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										60.0,
										390.0,
										210.0,
										21.0
									],
									"text": "play the file (it loops)"
								}
							},
							{
								"box": {
									"id": "obj-41",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"bang"
									],
									"patching_rect": [
										285.0,
										390.0,
										65.0,
										22.0
									],
									"text": "loadbang"
								}
							},
							{
								"box": {
									"id": "obj-42",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										285.0,
										420.0,
										231.0,
										22.0
									],
									"text": "open tarno-partials.wav, loop 1"
								}
							},
							{
								"box": {
									"id": "obj-43",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										525.0,
										420.0,
										360.0,
										35.0
									],
									"text": "a sound of the package: seven partials that start, glide and stop",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-44",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 2,
									"outlettype": [
										"signal",
										"bang"
									],
									"patching_rect": [
										30.0,
										465.0,
										60.0,
										22.0
									],
									"text": "sfplay~ 1"
								}
							},
							{
								"box": {
									"id": "obj-45",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 3,
									"outlettype": [
										"",
										"",
										""
									],
									"patching_rect": [
										30.0,
										510.0,
										183.0,
										22.0
									],
									"text": "tarno.peaks~ @warnings 1"
								}
							},
							{
								"box": {
									"id": "obj-46",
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
									"attr": "size",
									"parameter_enable": 0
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
										270.0,
										105.0,
										600.0,
										21.0
									],
									"text": "window length (samples): longer is finer in frequency, slower to follow"
								}
							},
							{
								"box": {
									"id": "obj-48",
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
									"attr": "hop",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-49",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										135.0,
										600.0,
										21.0
									],
									"text": "samples from one frame to the next, at most the size"
								}
							},
							{
								"box": {
									"id": "obj-50",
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
									"attr": "padding",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-51",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										165.0,
										600.0,
										21.0
									],
									"text": "zero-padding factor of the FFT (1, 2, 4 or 8): finer peak positions"
								}
							},
							{
								"box": {
									"id": "obj-52",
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
									"attr": "window",
									"parameter_enable": 0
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
										270.0,
										195.0,
										600.0,
										21.0
									],
									"text": "analysis window: Blackman-Harris (low side lobes) or Hann (narrower peaks)"
								}
							},
							{
								"box": {
									"id": "obj-54",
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
									"attr": "numpeaks",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-55",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										225.0,
										600.0,
										21.0
									],
									"text": "the most peaks in a frame, the loudest kept"
								}
							},
							{
								"box": {
									"id": "obj-56",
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
									"attr": "threshold",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-57",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										255.0,
										600.0,
										21.0
									],
									"text": "level (dB below full scale) a peak must exceed"
								}
							},
							{
								"box": {
									"id": "obj-58",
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
									"attr": "minfreq",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-59",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										285.0,
										600.0,
										21.0
									],
									"text": "lowest peak frequency (Hz)"
								}
							},
							{
								"box": {
									"id": "obj-60",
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
									"attr": "maxfreq",
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-61",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										270.0,
										315.0,
										600.0,
										21.0
									],
									"text": "highest peak frequency (Hz), at most half the sample rate"
								}
							},
							{
								"box": {
									"id": "obj-62",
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
									"attr": "warnings",
									"parameter_enable": 0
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
										270.0,
										345.0,
										600.0,
										21.0
									],
									"text": "report out-of-range settings in the Max Console"
								}
							},
							{
								"box": {
									"id": "obj-64",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										225.0,
										510.0,
										660.0,
										35.0
									],
									"text": "read-only: delay, the samples a frame lags the sound (half the window); dropped, frames lost when the scheduler fell behind; latency, always 0",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-65",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 2,
									"outlettype": [
										"",
										""
									],
									"patching_rect": [
										30.0,
										555.0,
										50.0,
										22.0
									],
									"text": "zl len"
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
										30.0,
										585.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-67",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										75.0,
										585.0,
										135.0,
										21.0
									],
									"text": "peaks in each frame"
								}
							},
							{
								"box": {
									"id": "obj-68",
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
										240.0,
										555.0,
										355.0,
										22.0
									],
									"text": "unpack 0. 0. 0. 0. 0. 0. 0. 0."
								}
							},
							{
								"box": {
									"id": "obj-69",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										240.0,
										585.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-70",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										285.0,
										585.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-71",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										330.0,
										585.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-72",
									"maxclass": "flonum",
									"numinlets": 1,
									"numoutlets": 2,
									"outlettype": [
										"",
										"bang"
									],
									"patching_rect": [
										375.0,
										585.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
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
										420.0,
										585.0,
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
										465.0,
										585.0,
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
										510.0,
										585.0,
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
										555.0,
										585.0,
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
										240.0,
										615.0,
										300.0,
										21.0
									],
									"text": "frequencies of the eight loudest peaks (Hz)"
								}
							}
						],
						"lines": [
							{
								"patchline": {
									"source": [
										"obj-39",
										0
									],
									"destination": [
										"obj-44",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-41",
										0
									],
									"destination": [
										"obj-42",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-42",
										0
									],
									"destination": [
										"obj-44",
										0
									]
								}
							},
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
										"obj-46",
										0
									],
									"destination": [
										"obj-45",
										0
									],
									"midpoints": [
										39.5,
										131.0,
										20.0,
										131.0,
										20.0,
										503.0,
										39.5,
										503.0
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
										"obj-45",
										0
									],
									"midpoints": [
										39.5,
										161.0,
										20.0,
										161.0,
										20.0,
										503.0,
										39.5,
										503.0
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
										"obj-45",
										0
									],
									"midpoints": [
										39.5,
										191.0,
										20.0,
										191.0,
										20.0,
										503.0,
										39.5,
										503.0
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
										"obj-45",
										0
									],
									"midpoints": [
										39.5,
										221.0,
										20.0,
										221.0,
										20.0,
										503.0,
										39.5,
										503.0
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
										"obj-45",
										0
									],
									"midpoints": [
										39.5,
										251.0,
										20.0,
										251.0,
										20.0,
										503.0,
										39.5,
										503.0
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
										"obj-45",
										0
									],
									"midpoints": [
										39.5,
										281.0,
										20.0,
										281.0,
										20.0,
										503.0,
										39.5,
										503.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-58",
										0
									],
									"destination": [
										"obj-45",
										0
									],
									"midpoints": [
										39.5,
										311.0,
										20.0,
										311.0,
										20.0,
										503.0,
										39.5,
										503.0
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
										"obj-45",
										0
									],
									"midpoints": [
										39.5,
										341.0,
										20.0,
										341.0,
										20.0,
										503.0,
										39.5,
										503.0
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
										"obj-45",
										0
									],
									"midpoints": [
										39.5,
										371.0,
										20.0,
										371.0,
										20.0,
										503.0,
										39.5,
										503.0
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
										"obj-65",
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
										"obj-66",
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
										"obj-68",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-68",
										0
									],
									"destination": [
										"obj-69",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-68",
										1
									],
									"destination": [
										"obj-70",
										0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-68",
										2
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
										"obj-68",
										3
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
										"obj-68",
										4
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
										"obj-68",
										5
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
										"obj-68",
										6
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
										"obj-68",
										7
									],
									"destination": [
										"obj-76",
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
					"id": "obj-116",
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
									"id": "obj-78",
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
									"text": "tarno.peaks~",
									"fontsize": 24.0,
									"fontface": 1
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
										15.0,
										45.0,
										600.0,
										23.0
									],
									"text": "Analyse sound into a frame of spectral peaks every hop",
									"fontsize": 13.0
								}
							},
							{
								"box": {
									"id": "obj-80",
									"maxclass": "toggle",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"int"
									],
									"patching_rect": [
										30.0,
										435.0,
										24.0,
										24.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-81",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										60.0,
										435.0,
										210.0,
										21.0
									],
									"text": "play the file (it loops)"
								}
							},
							{
								"box": {
									"id": "obj-82",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 1,
									"outlettype": [
										"bang"
									],
									"patching_rect": [
										285.0,
										435.0,
										65.0,
										22.0
									],
									"text": "loadbang"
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
										285.0,
										465.0,
										231.0,
										22.0
									],
									"text": "open tarno-partials.wav, loop 1"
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
										525.0,
										465.0,
										360.0,
										35.0
									],
									"text": "a sound of the package: seven partials that start, glide and stop",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-85",
									"maxclass": "newobj",
									"numinlets": 2,
									"numoutlets": 2,
									"outlettype": [
										"signal",
										"bang"
									],
									"patching_rect": [
										30.0,
										510.0,
										60.0,
										22.0
									],
									"text": "sfplay~ 1"
								}
							},
							{
								"box": {
									"id": "obj-86",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 3,
									"outlettype": [
										"",
										"",
										""
									],
									"patching_rect": [
										30.0,
										555.0,
										99.0,
										22.0
									],
									"text": "tarno.peaks~"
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
									"id": "obj-88",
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
									"text": "forget the sound so far: the next frame waits for a whole new window (acknowledged as clear, right outlet)"
								}
							},
							{
								"box": {
									"id": "obj-89",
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
									"id": "obj-90",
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
									"id": "obj-91",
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
									"id": "obj-92",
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
									"id": "obj-93",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										180.0,
										70.0,
										22.0
									],
									"text": "getdelay"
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
										165.0,
										180.0,
										720.0,
										21.0
									],
									"text": "ask for an attribute (get + its name): the reply, delay 1024, leaves the right outlet"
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
										30.0,
										210.0,
										84.0,
										22.0
									],
									"text": "getdropped"
								}
							},
							{
								"box": {
									"id": "obj-96",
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
									"text": "frames lost because the scheduler fell a whole queue behind the audio"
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
										30.0,
										240.0,
										77.0,
										22.0
									],
									"text": "size 4096"
								}
							},
							{
								"box": {
									"id": "obj-98",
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
									"text": "a longer window: finer in frequency, slower to follow (delay 2048)"
								}
							},
							{
								"box": {
									"id": "obj-99",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										270.0,
										77.0,
										22.0
									],
									"text": "size 2048"
								}
							},
							{
								"box": {
									"id": "obj-100",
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
									"text": "back to the default"
								}
							},
							{
								"box": {
									"id": "obj-101",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										300.0,
										70.0,
										22.0
									],
									"text": "window 1"
								}
							},
							{
								"box": {
									"id": "obj-102",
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
									"text": "the Hann window (0 is Blackman-Harris, the default)"
								}
							},
							{
								"box": {
									"id": "obj-103",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										330.0,
										84.0,
										22.0
									],
									"text": "numpeaks 4"
								}
							},
							{
								"box": {
									"id": "obj-104",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										165.0,
										330.0,
										720.0,
										21.0
									],
									"text": "only the four loudest peaks"
								}
							},
							{
								"box": {
									"id": "obj-105",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										360.0,
										84.0,
										22.0
									],
									"text": "warnings 1"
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
										165.0,
										360.0,
										720.0,
										21.0
									],
									"text": "report out-of-range settings in the Max Console"
								}
							},
							{
								"box": {
									"id": "obj-107",
									"maxclass": "message",
									"numinlets": 2,
									"numoutlets": 1,
									"outlettype": [
										""
									],
									"patching_rect": [
										30.0,
										390.0,
										105.0,
										22.0
									],
									"text": "numpeaks 2000"
								}
							},
							{
								"box": {
									"id": "obj-108",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										165.0,
										390.0,
										720.0,
										21.0
									],
									"text": "more than the maximum: held at 1024 (with a warning when warnings is 1)"
								}
							},
							{
								"box": {
									"id": "obj-109",
									"maxclass": "newobj",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										600.0,
										600.0,
										90.0,
										22.0
									],
									"text": "print dumpout"
								}
							},
							{
								"box": {
									"id": "obj-110",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										705.0,
										600.0,
										180.0,
										35.0
									],
									"text": "replies go to the Max Console",
									"linecount": 2
								}
							},
							{
								"box": {
									"id": "obj-111",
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
										50.0,
										22.0
									],
									"text": "zl len"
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
										30.0,
										630.0,
										40.0,
										22.0
									],
									"parameter_enable": 0
								}
							},
							{
								"box": {
									"id": "obj-113",
									"maxclass": "comment",
									"numinlets": 1,
									"numoutlets": 0,
									"outlettype": [],
									"patching_rect": [
										75.0,
										630.0,
										135.0,
										21.0
									],
									"text": "peaks in each frame"
								}
							}
						],
						"lines": [
							{
								"patchline": {
									"source": [
										"obj-80",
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
										"obj-82",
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
										"obj-85",
										0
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
										"obj-87",
										0
									],
									"destination": [
										"obj-86",
										0
									],
									"midpoints": [
										39.5,
										116.0,
										20.0,
										116.0,
										20.0,
										548.0,
										39.5,
										548.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-89",
										0
									],
									"destination": [
										"obj-86",
										0
									],
									"midpoints": [
										39.5,
										146.0,
										20.0,
										146.0,
										20.0,
										548.0,
										39.5,
										548.0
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
										"obj-86",
										0
									],
									"midpoints": [
										39.5,
										176.0,
										20.0,
										176.0,
										20.0,
										548.0,
										39.5,
										548.0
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
										"obj-86",
										0
									],
									"midpoints": [
										39.5,
										206.0,
										20.0,
										206.0,
										20.0,
										548.0,
										39.5,
										548.0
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
										"obj-86",
										0
									],
									"midpoints": [
										39.5,
										236.0,
										20.0,
										236.0,
										20.0,
										548.0,
										39.5,
										548.0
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
										"obj-86",
										0
									],
									"midpoints": [
										39.5,
										266.0,
										20.0,
										266.0,
										20.0,
										548.0,
										39.5,
										548.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-99",
										0
									],
									"destination": [
										"obj-86",
										0
									],
									"midpoints": [
										39.5,
										296.0,
										20.0,
										296.0,
										20.0,
										548.0,
										39.5,
										548.0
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
										"obj-86",
										0
									],
									"midpoints": [
										39.5,
										326.0,
										20.0,
										326.0,
										20.0,
										548.0,
										39.5,
										548.0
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
										"obj-86",
										0
									],
									"midpoints": [
										39.5,
										356.0,
										20.0,
										356.0,
										20.0,
										548.0,
										39.5,
										548.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-105",
										0
									],
									"destination": [
										"obj-86",
										0
									],
									"midpoints": [
										39.5,
										386.0,
										20.0,
										386.0,
										20.0,
										548.0,
										39.5,
										548.0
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
										"obj-86",
										0
									],
									"midpoints": [
										39.5,
										416.0,
										20.0,
										416.0,
										20.0,
										548.0,
										39.5,
										548.0
									]
								}
							},
							{
								"patchline": {
									"source": [
										"obj-86",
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
										"obj-86",
										0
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
							}
						]
					},
					"varname": "messages_tab"
				}
			},
			{
				"box": {
					"id": "obj-117",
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
					"id": "obj-118",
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
					"text": "js helpstarter.js tarno.peaks~",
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
