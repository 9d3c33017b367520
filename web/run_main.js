// Linked after the program's glue: runs main and ends the process when main returns,
// also after main slept through Asyncify, which this toolchain's callMain does not follow.
Module['runMain'] = function (args) {
  callMain(args);  // back at main's first wait for an animation frame, or at its end
  if (!Asyncify.currData) return;
  const finish = status => {
    try {
      exit(status, true);
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;  // the normal way out of exit
    }
  };
  Asyncify.whenDone().then(finish, e => {
    if (!(e instanceof ExitStatus)) throw e;  // exit() called inside the program: done already
  });
};
