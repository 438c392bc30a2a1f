/* MaxAudio.dll of the substitute host has no code of its own: its exports
 * (MaxAudio.def, made by the build) forward to MaxAPI.dll. */
typedef int tarno_hostsim_audio_forwards_only;
