// The read of standard input of the suite's programs built for
// WebAssembly (a library of emscripten's, linked with --js-library): a read
// waits, as at a terminal, until input is there. The program's module
// gives two functions (tools/gallery/web/run-program.js):
//   stdin()        the next byte of input; null at the end of the input,
//                  undefined when none is there yet;
//   inputArrives() a promise that settles when more input, or its end, may
//                  be there.
// When stdin() has a byte or the end at once (all the input given before
// the run), the read is an ordinary call. Otherwise the C library's output
// is written out first (a terminal shows the prompt before the read
// waits), and the program is put to sleep by Asyncify until the input
// comes; this import is named in ASYNCIFY_IMPORTS.
//
// While it sleeps, main has returned to emscripten's runtime, which takes
// that for an ending (Module.quit is called, Module.onExit is not): the
// run ends when Module.onExit is called. When main ends after a sleep,
// nothing in the runtime calls exit: the end of the sleep does, as the
// runtime does after main, with main's result.
//
// The C library reads with readv: the first buffer may have length 0 (a
// read into the stream's buffer alone); a read gives what is there, at
// least one byte, or 0 at the end of the input.
mergeInto(LibraryManager.library, {
  fd_read__deps: ['$SYSCALLS', '$Asyncify', '$callUserCallback'],
  fd_read__sig: 'iiiii',
  fd_read: function(fd, iov, iovcnt, pnum) {
    if (fd !== 0) {
      try {
        HEAP32[pnum >> 2] = SYSCALLS.doReadv(SYSCALLS.getStreamFromFD(fd), iov, iovcnt);
        return 0;
      } catch (e) {
        if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
        return e.errno;
      }
    }
    // The bytes there now into the buffers: how many, or -1 when none is
    // there yet.
    function readNow() {
      var count = 0;
      for (var i = 0; i < iovcnt; i++) {
        var ptr = HEAP32[(iov + i * 8) >> 2];
        var len = HEAP32[(iov + i * 8 + 4) >> 2];
        for (var j = 0; j < len; j++) {
          var byte = Module['stdin']();
          if (byte === undefined && count === 0) return -1;
          if (byte === null || byte === undefined) return count;
          HEAP8[ptr + j] = byte;
          count++;
        }
      }
      return count;
    }
    if (Asyncify.state === Asyncify.State.Normal) {
      var count = readNow();
      if (count >= 0) {
        HEAP32[pnum >> 2] = count;
        return 0;
      }
      _fflush(0);
    }
    return Asyncify.handleSleep(function(wakeUp) {
      Asyncify.asyncPromiseHandlers = {
        resolve: function(status) {
          callUserCallback(function() { exit(status, true); });
        },
        // exit() called by the program, or a crash (Module.quit is told).
        reject: function(error) {
          callUserCallback(function() { throw error; });
        },
      };
      function tryAgain() {
        var count = readNow();
        if (count < 0) {
          return Module['inputArrives']().then(tryAgain);
        } else {
          HEAP32[pnum >> 2] = count;
          wakeUp(0);
        }
      }
      // A crash after the sleep has been told to Module.quit already.
      Module['inputArrives']().then(tryAgain).catch(function() {});
    });
  },
});
