// Linked into every program of the web window system (--post-js).
//
// A program whose main() waits (SwapBuffers, MessageBoxA) is unwound to
// the browser the first time it waits; its later return from main() would
// then end nothing. Here the runtime waits for that return and exits with
// main()'s result, as a native program does: exit handlers run, the
// platform stops, and the page learns the exit code (Module.onExit).
Module['postRun'] = [].concat(Module['postRun'] || [], function () {
  if (Asyncify.currData) {
    Asyncify.whenDone().then(function (code) {
      try {
        exit(code);
      } catch (thrown) {
        handleException(thrown);  // exit() ends the program by throwing ExitStatus
      }
    });
  }
});
