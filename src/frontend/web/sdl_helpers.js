// SDL's browser audio calls two of the toolchain's own JavaScript helpers from its inline
// script (resuming the audio context on the player's first gesture, calling the mixing
// callback); a function that depends on them keeps them in the module.
mergeInto(LibraryManager.library, {
  wavebreak_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  wavebreak_keep_sdl_helpers: function () {},
});
