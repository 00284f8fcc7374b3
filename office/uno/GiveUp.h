#pragma once

// Whether the program has given up the request the calling thread runs.
// Long requests ask between their steps and end at the first step after a
// give-up, so that neither the office nor the program keeps working on a
// result nobody takes.

// What the program told the module to ask; null asks nothing.
void setGiveUpCheck(int (*givenUp)(void));

// Thrown by stopIfGivenUp: the request's own trap turns it into a failure.
struct RequestGivenUp {};

void stopIfGivenUp();

// Counts a block of rows read or written, for checks that a given-up
// request went no further.
void noteBlockDone();
long long blocksDone();
