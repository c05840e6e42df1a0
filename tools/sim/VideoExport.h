#pragma once

struct SimOptions;

// zanbit-sim --replay FILE --video OUT: the replay as a video (video/CReplayVideo), with the
// music when the build has a synth, and a line on stderr about once a second on how far it
// is. Returns the program's exit status: 0 written, 2 a replay that cannot be read, a name that
// is neither .webm nor .mp4, a video that cannot be written, or an export stopped by SIGINT,
// SIGTERM or SIGHUP, which leaves no file (one line on stderr).
int ExportVideo(const SimOptions& options);
