#pragma once
// `sumtrail --headless`: runs a JSON script of player steps, or plays exams through a bot,
// on the real game with no display. Returns the process exit code (docs/headless.md).
int RunHeadless(int argc, char** argv);
