#include "import/TextPlausibility.h"

#include "import/ChineseNames.h"
#include "import/HanziFrequency.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The cost of what a character never is (a surname, say).
constexpr double kNever = 1000;
// A hanzi the frequency table leaves out.
constexpr double kRareHanzi = 24;
// In traditional text, a form that only simplified text writes.
constexpr double kSimplifiedOnlyInTraditional = 10;
// A surname of one side read in the other side's script (王 in Big5 from a
// mainland list): written so, but less often.
constexpr double kOtherSideSurname = 2;
// A name's first character taken as no surname at all, and a given-name
// character that no table lists, beyond what they cost as text.
constexpr double kNoSurname = 8;
constexpr double kUnlistedGivenName = 1;
// A short field of hanzi read as words rather than as a name: a roster's
// short fields are names far more often.
constexpr double kWordsForAName = 8;
// The roster's own words (titles, posts, genders), each character.
constexpr double kRosterWord = 2;
// A punctuation mark or blank of Chinese text, a symbol.
constexpr double kPunctuation = 12;
constexpr double kSymbol = 24;
// A letter beyond ASCII: inside a Latin word, starting or going on in a
// word of another alphabet, in an alphabet of its own; a rare letter costs
// more. Each alphabet other than Latin that a reading brings costs once.
constexpr double kLetterInLatinWord = 5;
constexpr double kLatinLetterAlone = 16;
constexpr double kLetterGoingOn = 6;
constexpr double kLetterStarting = 18;
constexpr double kRareLetter = 8;
constexpr double kUnknownScript = 24;
constexpr double kAnotherAlphabet = 10;

// Shares of all people that the names of a ranked table have, by rank:
// up to `rank`, each has `share`.
struct RankStep {
    int rank;
    double share;
};
constexpr RankStep kMainlandSurnameShares[] = {{5, 0.055},  {10, 0.02},    {20, 0.01},
                                               {40, 0.006}, {70, 0.0035},  {100, 0.002},
                                               {150, 0.001}, {200, 0.0005}, {300, 0.0002}};
constexpr RankStep kTaiwanSurnameShares[] = {{3, 0.08},    {10, 0.035},  {20, 0.015},   {40, 0.007},
                                             {70, 0.003}, {100, 0.0015}, {150, 0.0007}, {250, 0.0003}};
// Of the characters of given names.
constexpr RankStep kGivenNameShares[] = {{50, 0.008}, {150, 0.003}, {400, 0.0012}};
constexpr double kCompoundSurnameShare = 0.0003;

template <std::size_t N>
double bitsAtRank(qsizetype rank, const RankStep (&steps)[N])
{
    for (const RankStep& step : steps)
        if (rank <= step.rank)
            return -std::log2(step.share);
    // Beyond the last step, rarer still.
    return -std::log2(steps[N - 1].share / 4);
}

struct Hanzi {
    double simplifiedText = kRareHanzi;
    char32_t simplified = 0; // of a traditional form
    bool simplifiedOnly = false;
    double mainlandSurname = kNever;
    double taiwanSurname = kNever;
    double givenName = kNever;
};

QList<uint> charactersOf(const char* utf8)
{
    return QString::fromUtf8(utf8).toUcs4();
}

class Tables {
public:
    Tables()
    {
        for (std::size_t g = 0; g < kSimplifiedTextCostGroups; ++g)
            for (const uint c : charactersOf(kSimplifiedTextCosts[g].characters))
                hanzi_[c].simplifiedText = kSimplifiedTextCosts[g].bits;
        const QList<uint> traditional = charactersOf(kTraditionalForms);
        const QList<uint> simplified = charactersOf(kSimplifiedOfTraditional);
        for (qsizetype i = 0; i < std::min(traditional.size(), simplified.size()); ++i)
            hanzi_[traditional[i]].simplified = simplified[i];
        for (const uint c : charactersOf(kSimplifiedOnlyForms))
            hanzi_[c].simplifiedOnly = true;
        rank(kMainlandSurnames, kMainlandSurnameShares, &Hanzi::mainlandSurname);
        rank(kTaiwanSurnames, kTaiwanSurnameShares, &Hanzi::taiwanSurname);
        rank(kGivenNameCharacters, kGivenNameShares, &Hanzi::givenName);
        for (const QString& surname : QString::fromUtf8(kCompoundSurnames).split(u' ', Qt::SkipEmptyParts))
            compoundSurnames_.insert(surname.toUcs4());
    }

    const Hanzi& operator[](char32_t c) const
    {
        static const Hanzi kUnlisted;
        const auto found = hanzi_.constFind(c);
        return found == hanzi_.constEnd() ? kUnlisted : *found;
    }

    bool isCompoundSurname(char32_t first, char32_t second) const
    {
        return compoundSurnames_.contains(QList<uint>{uint(first), uint(second)});
    }

private:
    template <std::size_t N>
    void rank(const char* table, const RankStep (&steps)[N], double Hanzi::*cost)
    {
        const QList<uint> characters = charactersOf(table);
        for (qsizetype i = 0; i < characters.size(); ++i) {
            double& bits = hanzi_[characters[i]].*cost;
            bits = std::min(bits, bitsAtRank(i + 1, steps));
        }
    }

    QHash<char32_t, Hanzi> hanzi_;
    QSet<QList<uint>> compoundSurnames_;
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

bool isHanzi(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0x20000 && c <= 0x3FFFF);
}

// The simplified form that stands for a character in the tables of names;
// none for a simplified form that traditional text never writes.
char32_t simplifiedForm(char32_t c)
{
    const Hanzi& h = tables()[c];
    if (h.simplified)
        return h.simplified;
    return h.simplifiedOnly ? 0 : c;
}

double textCost(char32_t c, HanScript script)
{
    const Hanzi& h = tables()[c];
    const double simplified = h.simplifiedText;
    double traditional = simplified;
    if (h.simplified)
        traditional = tables()[h.simplified].simplifiedText;
    else if (h.simplifiedOnly)
        traditional = simplified + kSimplifiedOnlyInTraditional;
    switch (script) {
    case HanScript::Simplified:
        return simplified;
    case HanScript::Traditional:
        return traditional;
    case HanScript::Either:
        break;
    }
    return std::min(simplified, traditional);
}

double surnameCost(char32_t c, HanScript script)
{
    const Hanzi& h = tables()[c];
    const double mainland = h.mainlandSurname;
    if (script == HanScript::Simplified)
        return mainland;
    double traditional = h.taiwanSurname;
    if (h.simplified)
        traditional = std::min(traditional, tables()[h.simplified].mainlandSurname + kOtherSideSurname);
    else if (!h.simplifiedOnly)
        traditional = std::min(traditional, mainland + kOtherSideSurname);
    return script == HanScript::Traditional ? traditional : std::min(mainland, traditional);
}

double givenNameCost(char32_t c, HanScript script)
{
    const double simplified = tables()[c].givenName;
    if (script == HanScript::Simplified)
        return simplified;
    const char32_t form = simplifiedForm(c);
    const double traditional = form ? tables()[form].givenName : kNever;
    return script == HanScript::Traditional ? traditional : std::min(simplified, traditional);
}

// The words of the roster's own tables, simplified and traditional.
bool isRosterWord(QStringView field)
{
    static const QSet<QString> kWords{"姓名", "职务", "性别", "值班领导", "值班人员", "男", "女",
                                      "職務", "性別", "值班領導", "值班人員"};
    return kWords.contains(field.toString());
}

enum Alphabet : unsigned { kGreek = 1, kCyrillic = 2, kKana = 4, kHangul = 8 };

unsigned alphabetOf(char32_t c)
{
    if (c >= 0x370 && c < 0x400)
        return kGreek;
    if (c >= 0x400 && c < 0x530)
        return kCyrillic;
    if (c >= 0x3040 && c < 0x3100)
        return kKana;
    if (c >= 0xAC00 && c <= 0xD7A3)
        return kHangul;
    return 0;
}

bool isCommonLetter(char32_t c)
{
    return (c >= 0xC0 && c <= 0x17F) || (c >= 0x1CD && c <= 0x1DC) || (c >= 0x218 && c <= 0x21B)
        || (c >= 0x391 && c <= 0x3C9) || (c >= 0x401 && c <= 0x451) || (c >= 0x3041 && c <= 0x3096)
        || (c >= 0x30A1 && c <= 0x30FA) || (c >= 0xAC00 && c <= 0xD7A3);
}

bool isChinesePunctuation(char32_t c)
{
    if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF5E))
        return true;
    for (const char32_t mark : {0xB7, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x2027, 0x30FB})
        if (c == mark)
            return true;
    return false;
}

using Field = QVarLengthArray<char32_t, 32>;

bool isLatinLetter(char32_t c)
{
    return c < 0x250 && QChar::isLetter(c);
}

// A character that is neither ASCII nor a hanzi, at place i of the field.
double otherCost(const Field& f, qsizetype i, unsigned& alphabets)
{
    const char32_t c = f[i];
    if (isChinesePunctuation(c) || QChar::category(c) == QChar::Separator_Space)
        return kPunctuation;
    if (!QChar::isLetter(c))
        return kSymbol;
    const double rarity = isCommonLetter(c) ? 0 : kRareLetter;
    if (c < 0x250) {
        // The Latin word around it: plausible where it has ASCII letters.
        qsizetype begin = i;
        while (begin > 0 && isLatinLetter(f[begin - 1]))
            --begin;
        qsizetype end = i + 1;
        while (end < f.size() && isLatinLetter(f[end]))
            ++end;
        const bool inWord = std::any_of(f.begin() + begin, f.begin() + end, [](char32_t l) { return l < 0x80; });
        return rarity + (inWord ? kLetterInLatinWord : kLatinLetterAlone);
    }
    if (const unsigned alphabet = alphabetOf(c)) {
        alphabets |= alphabet;
        const bool goingOn = i > 0 && alphabetOf(f[i - 1]) == alphabet;
        return rarity + (goingOn ? kLetterGoingOn : kLetterStarting);
    }
    return kUnknownScript;
}

double nameCost(const Field& f, HanScript script)
{
    auto givenNames = [&](qsizetype from) {
        double bits = 0;
        for (qsizetype i = from; i < f.size(); ++i)
            bits += std::min(givenNameCost(f[i], script), textCost(f[i], script) + kUnlistedGivenName);
        return bits;
    };
    double bits = std::min(surnameCost(f[0], script), textCost(f[0], script) + kNoSurname) + givenNames(1);
    if (f.size() >= 3) {
        const char32_t first = script == HanScript::Simplified ? f[0] : simplifiedForm(f[0]);
        const char32_t second = script == HanScript::Simplified ? f[1] : simplifiedForm(f[1]);
        if ((tables().isCompoundSurname(f[0], f[1]) && script != HanScript::Traditional)
            || (script != HanScript::Simplified && tables().isCompoundSurname(first, second)))
            bits = std::min(bits, -std::log2(kCompoundSurnameShare) + givenNames(2));
    }
    return bits;
}

double fieldCost(QStringView text, HanScript script, unsigned& alphabets)
{
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'"'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'"'))
        text.chop(1);
    if (text.isEmpty())
        return 0;
    Field f;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        f.append(c);
    }
    if (isRosterWord(text))
        return kRosterWord * double(f.size());
    double bits = 0;
    bool allHanzi = true;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] < 0x80) {
            allHanzi = false;
            continue;
        }
        if (isHanzi(f[i])) {
            bits += textCost(f[i], script);
        } else {
            allHanzi = false;
            bits += otherCost(f, i, alphabets);
        }
    }
    if (allHanzi && f.size() >= 2 && f.size() <= 4)
        bits = std::min(bits + kWordsForAName, nameCost(f, script));
    return bits;
}

bool endsField(QChar c)
{
    return c == u',' || c == u';' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

double textImplausibility(QStringView text, HanScript script)
{
    double bits = 0;
    unsigned alphabets = 0;
    // A value written again says nothing new of the encoding: each counts
    // once.
    QSet<QStringView> counted;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !endsField(text[i]))
            continue;
        const QStringView field = text.sliced(begin, i - begin);
        if (!field.isEmpty() && !counted.contains(field)) {
            counted.insert(field);
            bits += fieldCost(field, script, alphabets);
        }
        begin = i + 1;
    }
    for (unsigned a = alphabets; a; a &= a - 1)
        bits += kAnotherAlphabet;
    return bits;
}
