// SIGTERM and SIGINT as a request to close, like the window's close button.
#ifndef ORBELIX_STOP_SIGNALS_H
#define ORBELIX_STOP_SIGNALS_H

//! From now on SIGTERM and SIGINT only note the request: the frame loop
//! closes the device between frames, so a texture being saved is written
//! whole (and its temporary file renamed) before the program ends.
void catchStopSignals();

//! Whether one of them arrived since catchStopSignals().
bool isStopRequested();

#endif
