// The console the program was started with, made safe to write to.
#ifndef ORBELIX_STANDARD_STREAMS_H
#define ORBELIX_STANDARD_STREAMS_H

//! Opens each of standard input, output and error that is closed on the
//! null device, so that no file or connection opened later takes its
//! number (the engine's log lines would go into it), and ignores SIGPIPE,
//! so that a reader that went away costs only the lines. Called first of
//! all. Does nothing on Windows.
void keepStandardStreamsOpen();

#endif
