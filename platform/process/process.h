// The process the platform runs in (platform/ only): its standard streams
// and the termination signals that ask it to end.
#pragma once

// Opens descriptors 0-2 on /dev/null where the caller left them closed, so
// that no file or display connection opened later takes their place and
// receives what is meant for stderr. Then catches SIGINT, SIGTERM, SIGHUP
// and SIGQUIT: each only notes which signal came; one that the caller
// started us ignoring (nohup, a background job) stays ignored. SIGPIPE is
// ignored: a write to a closed pipe is an error the writer reports (the
// standard streams are best effort). Call before anything opens a file or a
// connection.
void ProcessStart();

// Puts back the signal dispositions ProcessStart found and forgets the signal.
// Safe to call twice, and without a start.
void ProcessStop();

// The termination signal that asked the program to end, 0 while none has.
int ProcessStopSignal();
