#pragma once

// What Chinese names are made of, for the import's judgement of a CSV
// file's readings: a name list's first characters are surnames, the rest
// given names. Tables of this program's own, UTF-8, most frequent first.

// The surnames of the mainland, in simplified forms.
extern const char* const kMainlandSurnames;
// The surnames of Taiwan, in traditional forms.
extern const char* const kTaiwanSurnames;
// Two-character surnames, in simplified forms, separated by blanks.
extern const char* const kCompoundSurnames;
// The characters of given names, in simplified forms.
extern const char* const kGivenNameCharacters;
