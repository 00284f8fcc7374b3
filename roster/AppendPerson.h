#pragma once

class RecordSet;
struct Person;

// Appends one person as a new row of the roster table through the main
// record set, and closes the set again whatever happened. True only when
// the row was stored; a refused row is discarded by the store.
bool appendPerson(RecordSet& mainSet, const Person& person);
