// `subsetpick-cli match`: which of these amounts make up this payment?
#ifndef SUBSETPICK_TOOLS_MATCH_COMMAND_H
#define SUBSETPICK_TOOLS_MATCH_COMMAND_H

// argv[0] is the word "match"; the options and amounts follow.  Returns the
// process exit status.
int runMatchCommand(int argc, char **argv);

#endif
