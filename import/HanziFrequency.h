#pragma once

#include <cstddef>
#include <iterator>

// How often hanzi occur in simplified Chinese text, and which traditional
// forms stand for which simplified ones: the data the import judges a CSV
// file's readings by. Generated into HanziFrequencyData.cpp by
// scripts/make-hanzi-frequency.py from two Debian packages; the strings
// are UTF-8.

// The characters that make up about 2^-bits of all characters of a text
// each (的: 3 bits). Characters rarer than 22 bits are not listed.
struct HanziCostGroup {
    int bits;
    const char* characters;
};
extern const HanziCostGroup kSimplifiedTextCosts[];
extern const std::size_t kSimplifiedTextCostGroups;

// Traditional forms; the simplified form of each stands at the same place
// of kSimplifiedOfTraditional (陳 and 陈).
extern const char* const kTraditionalForms;
extern const char* const kSimplifiedOfTraditional;

// Simplified forms that traditional text writes otherwise (陈, written 陳),
// as against those both write (后).
extern const char* const kSimplifiedOnlyForms;
