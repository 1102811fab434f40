// Appended to emscripten's output (--post-js), where its OpenAL (over Web Audio) is in scope.
//
// That OpenAL hands Web Audio only 0.1 s of each voice's sound ahead of the clock, from a timer
// and from the game's own calls. A longer task on the page's thread (a scene loading, shaders
// compiling: 0.3 to 0.6 s measured in Chromium here, longer on a slow phone) left the music
// silent until the next. A second ahead covers those and stays inside a stream's two-second
// ring. Stop, pause, pitch and volume still take effect at once (they cancel or change what is
// scheduled); a page put away would play that second on, so there it is cut to the buffer
// playing, as before.
AL.QUEUE_LOOKAHEAD = 1.0;

document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'visible') return;
  for (const context of Object.values(AL.contexts)) {
    for (const source of Object.values(context.sources)) AL.cancelPendingSourceAudio(source);
  }
});
