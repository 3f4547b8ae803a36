// The time the process itself has run, which stands still while it is
// stopped (Ctrl+Z, a debugger): a guard that judges programs by how long
// they take must not blame them for a pause.
#ifndef ORBELIX_PROCESS_RUNNING_TIME_H
#define ORBELIX_PROCESS_RUNNING_TIME_H

namespace orbelix
{
namespace shaders
{

//! Seconds of processor time of all the process's threads (OpenGL's
//! rasteriser threads included) since it started. On Windows, where a
//! process is not stopped from a terminal and the processor times have
//! 15.6 ms steps, the monotonic clock's seconds.
double processRunningSeconds();

} // end namespace shaders
} // end namespace orbelix

#endif
