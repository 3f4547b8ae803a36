// Every stop signal as a request to close, like the window's close button:
// SIGTERM, SIGINT and SIGHUP, and on Windows the console's Ctrl+C, Ctrl+Break,
// close, logoff and shutdown events.
#ifndef ORBELIX_STOP_SIGNALS_H
#define ORBELIX_STOP_SIGNALS_H

//! From now on a stop signal only notes the request: the frame loop closes
//! the device between frames, so a texture being saved is written whole
//! (and its temporary file renamed) before the program ends with 0. On
//! Windows the system ends a process as soon as its handler of a console
//! close, logoff or shutdown returns; that handler therefore waits, and the
//! program's own return from main ends the process first.
void catchStopSignals();

//! Whether one of them arrived since catchStopSignals().
bool isStopRequested();

#endif
