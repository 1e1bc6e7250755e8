/*
 * Turns typed elementary row operations, such as "R2 - 3R1" or "II <-> III", into RowOp values, or
 * into one refusal with a message and a place. parseRowSteps cuts a text into steps,
 * parseRowOperation cuts a step into operation texts, and readOperation runs each of these through
 * Lexer and then Parser. Inside the reader a refusal travels as a thrown Refused, which
 * readOperation turns into a returned value. Lexing finishes before parsing starts, so a bad
 * character or row number late in a text is reported ahead of a grammar error early in it. Rows
 * count from 1 in tokens and terms, and from 0 in the finished RowOp.
 */
#include "command/row_operation_text.h"

#include "arith/compl.h"
#include "arith/exceptions.h"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

namespace korvalen {

namespace rowop {

std::string unexpectedCharacter(std::string_view utf8Character) {
    return "непонятный знак «" + std::string(utf8Character) + "»";
}

std::string unknownWord(std::string_view utf8Word) {
    return "непонятное слово «" + std::string(utf8Word) + "»";
}

std::string rowOutOfRange(std::int64_t row, std::int32_t rows) {
    // Lexer::rowToken stops counting at 10,000,000,000, so a number above a billion may not be the
    // one that was typed; it is described in words instead of printed.
    const std::string which =
        row > 1'000'000'000 ? std::string("с таким номером") : std::to_string(row);
    if (rows == 1)
        return "строки " + which + " нет: в матрице одна строка";
    return "строки " + which + " нет: строки матрицы — с 1 по " + std::to_string(rows);
}

} // namespace rowop

namespace {

// A refusal on its way out of the reader; caught once, in readOperation.
struct Refused {
    // Counts code points within one trimmed operation text, not within the whole input;
    // parseRowOperation adds which text it was.
    std::int32_t column; // from 1
    std::string message;
};

// The text as code points, so that columns count characters, not bytes. A byte that
// does not begin a well-formed sequence stands for itself as U+FFFD.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the length; 0 marks a byte that cannot start a
        // sequence. For "₂" (E2 82 82) the length is 3 and cp goes 0x2, 0x82, 0x2082.
        std::size_t length = b < 0x80         ? 1
                             : (b >> 5) == 6  ? 2
                             : (b >> 4) == 14 ? 3
                             : (b >> 3) == 30 ? 4
                                              : 0;
        char32_t cp = length == 1   ? b
                      : length == 2 ? (b & 0x1Fu)
                      : length == 3 ? (b & 0x0Fu)
                                    : (b & 0x07u);
        // The length is tested before the loop, so text[i + k] stays inside the text when a
        // sequence is cut off at its end.
        bool ok = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; ok && k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c >> 6) != 2)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3Fu);
        }
        if (ok) {
            // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
            const char32_t least = length == 2   ? 0x80
                                   : length == 3 ? 0x800
                                   : length == 4 ? 0x10000
                                                 : 0;
            if (cp < least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
                ok = false;
        }
        if (!ok) {
            // One byte is passed over, not the announced length, so a good character right after a
            // broken first byte is still read. The overlong pair C0 80 therefore yields two
            // U+FFFD.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

// Makes no range check of its own: the code points come from decodeUtf8, which lets through
// neither surrogates nor values above U+10FFFF.
std::string encodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text)
        out += encodeUtf8(cp);
    return out;
}

// Besides space and tab, the no-break, thin and narrow no-break spaces count as blanks. Line
// breaks do not, so the lexer does not skip one inside an operation text.
bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u2009' || c == U'\u202F';
}
bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool isSubscriptDigit(char32_t c) {
    return c >= U'\u2080' && c <= U'\u2089';
}
// "-", the minus sign and the en dash (what word processors make of "-").
bool isMinus(char32_t c) {
    return c == U'-' || c == U'\u2212' || c == U'\u2013';
}
bool isTimes(char32_t c) {
    return c == U'*' || c == U'\u00B7' || c == U'\u00D7' || c == U'\u22C5' || c == U'\u2219';
}
bool isLatinLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}
bool isCyrillicLetter(char32_t c) {
    return c >= U'\u0400' && c <= U'\u04FF';
}

struct VulgarFraction {
    char32_t character;
    int numerator;
    int denominator;
};
// Each pair is in lowest terms. It has to be, because mpq_class does not reduce a numerator and
// denominator given to its constructor.
constexpr std::array<VulgarFraction, 18> vulgarFractions{{
    {U'\u00BD', 1, 2},
    {U'\u2153', 1, 3},
    {U'\u2154', 2, 3},
    {U'\u00BC', 1, 4},
    {U'\u00BE', 3, 4},
    {U'\u2155', 1, 5},
    {U'\u2156', 2, 5},
    {U'\u2157', 3, 5},
    {U'\u2158', 4, 5},
    {U'\u2159', 1, 6},
    {U'\u215A', 5, 6},
    {U'\u2150', 1, 7},
    {U'\u215B', 1, 8},
    {U'\u215C', 3, 8},
    {U'\u215D', 5, 8},
    {U'\u215E', 7, 8},
    {U'\u2151', 1, 9},
    {U'\u2152', 1, 10},
}};

const VulgarFraction* vulgarFraction(char32_t c) {
    for (const VulgarFraction& f : vulgarFractions)
        if (f.character == c)
            return &f;
    return nullptr;
}

// The canonical Roman numeral of n, 1 ... 3999.
std::string romanNumeral(int n) {
    static constexpr std::array<std::pair<int, const char*>, 13> parts{{{1000, "M"},
                                                                        {900, "CM"},
                                                                        {500, "D"},
                                                                        {400, "CD"},
                                                                        {100, "C"},
                                                                        {90, "XC"},
                                                                        {50, "L"},
                                                                        {40, "XL"},
                                                                        {10, "X"},
                                                                        {9, "IX"},
                                                                        {5, "V"},
                                                                        {4, "IV"},
                                                                        {1, "I"}}};
    std::string out;
    // Greedy, which works because the values fall and the subtractive pairs have their own
    // entries: 49 takes XL (40), leaving 9, then IX, giving "XLIX".
    for (const auto& [value, letters] : parts)
        while (n >= value) {
            out += letters;
            n -= value;
        }
    return out;
}

// Rows as written: I ... XC, and only in their canonical form (no IIII, no IC).
std::optional<int> romanValue(const std::string& word) {
    // An early way out for long words; the longest numeral in the searched range is LXXXVIII (88),
    // with 8 letters.
    if (word.empty() || word.size() > 12)
        return std::nullopt;
    if (word.find_first_not_of("IVXLCDM") != std::string::npos)
        return std::nullopt;
    // Writing out each candidate and comparing accepts canonical spellings alone: "IIII" matches
    // nothing because 4 is written "IV", and "XCI" lies past the end of the range.
    for (int n = 1; n <= 90; ++n)
        if (romanNumeral(n) == word)
            return n;
    return std::nullopt;
}

// Looser than romanValue: it asks only about the letters. That lets Lexer::word answer "IIII" as a
// bad numeral instead of an unknown word. Lower case does not qualify.
bool isRomanWord(const std::string& word) {
    return !word.empty() && word.find_first_not_of("IVXLCDM") == std::string::npos;
}

// Flips the value but hands signInDenominator on unchanged, so that flag survives a sign read
// separately from the number.
compl negated(const compl &v) {
    return compl(-v.value(), v.signInDenominator());
}

// Different spellings of one sign share a kind, so the Parser never looks at characters. A slash
// inside a written fraction such as "3/4" is part of a number token and gives no divide.
enum class Tok {
    row,
    number,
    plus,
    minus,
    times,
    divide,
    assign,   // → -> := =
    exchange, // ↔ <-> ⇄
    plusAssign,
    minusAssign,
    timesAssign,
    divideAssign,
    end,
};

// A default-built Token is the end marker; the lexer fills in the kind and the fields that go with
// it.
struct Token {
    Tok kind = Tok::end;
    std::int32_t column = 1;
    std::int64_t row = 0;  // for a row: from 1
    compl value;           // for a number
    bool fraction = false; // a number written as a fraction
    // A number that could have been meant as a row: a plain unsigned integer.
    bool plainInteger = false;
};

// Cuts the code points into tokens, with pos_ as the single cursor: each reading method starts at
// pos_ and leaves it just past what it consumed. Signs in front of numbers become tokens of their
// own, except inside brackets, after a fraction's slash and in an exponent. It keeps a view of the
// text, which must outlive it, while the tokens it returns own their values.
class Lexer {
public:
    Lexer(std::u32string_view text, const RowOpTextOptions& options, std::int32_t rows)
        : text_(text), separator_(decodeUtf8(options.decimalSeparator)),
          bound_(options.numberBound), rows_(rows) {}

    std::vector<Token> tokens() {
        std::vector<Token> out;
        // The --explain form's "> " in front.
        if (!text_.empty() && text_[0] == U'>')
            ++pos_;
        while (true) {
            while (pos_ < text_.size() && isBlank(text_[pos_]))
                ++pos_;
            if (pos_ >= text_.size()) {
                Token end;
                // The end token stands one past the last character, so a refusal about something
                // missing points to where it should have been typed.
                end.column = column(pos_);
                out.push_back(std::move(end));
                return out;
            }
            out.push_back(next());
        }
    }

private:
    std::int32_t column(std::size_t at) const { return static_cast<std::int32_t>(at) + 1; }
    // Past the end this gives U'\0', which belongs to none of the character classes, so the
    // look-ahead loops stop there without a bounds check of their own.
    char32_t at(std::size_t i) const { return i < text_.size() ? text_[i] : U'\0'; }

    [[noreturn]] void refuse(std::size_t at, std::string message) const {
        throw Refused{column(at), std::move(message)};
    }

    Token simple(Tok kind, std::size_t start, std::size_t length) {
        Token t;
        t.kind = kind;
        t.column = column(start);
        pos_ = start + length;
        return t;
    }

    Token next() {
        const std::size_t start = pos_;
        const char32_t c = text_[pos_];
        const char32_t after = at(pos_ + 1);
        if (c == U'+')
            return simple(after == U'=' ? Tok::plusAssign : Tok::plus, start,
                          after == U'=' ? 2 : 1);
        // The two-character signs are tried before the lone minus. "->" needs the ASCII hyphen,
        // while "=" may follow any of the three minus characters.
        if (isMinus(c)) {
            if (after == U'=')
                return simple(Tok::minusAssign, start, 2);
            if (c == U'-' && after == U'>')
                return simple(Tok::assign, start, 2);
            return simple(Tok::minus, start, 1);
        }
        if (isTimes(c))
            return simple(after == U'=' ? Tok::timesAssign : Tok::times, start,
                          after == U'=' ? 2 : 1);
        if (c == U'/')
            return simple(after == U'=' ? Tok::divideAssign : Tok::divide, start,
                          after == U'=' ? 2 : 1);
        if (c == U':' && after == U'=')
            return simple(Tok::assign, start, 2);
        if (c == U'=' || c == U'\u2192' || c == U'\u27F6')
            return simple(Tok::assign, start, 1);
        // Must come before the "<-" test, which would otherwise read "R1 <-> R2" as an assignment
        // followed by a stray ">".
        if (c == U'<' && after == U'-' && at(pos_ + 2) == U'>')
            return simple(Tok::exchange, start, 3);
        if (c == U'<' && after == U'-')
            return simple(Tok::assign, start, 2);
        if (c == U'\u2190')
            return simple(Tok::assign, start, 1);
        if (c == U'\u2194' || c == U'\u21C4' || c == U'\u27F7')
            return simple(Tok::exchange, start, 1);
        if (c == U'(')
            return parenthesised();
        if (startsNumber(pos_))
            return number();
        if (vulgarFraction(c))
            return vulgar();
        if (isLatinLetter(c) || isCyrillicLetter(c))
            return word();
        refuse(pos_, rowop::unexpectedCharacter(encodeUtf8(c)));
    }

    // The position is clamped because substr throws when it starts beyond the end. An empty
    // separator never matches; without that test it would match everywhere.
    bool separatorAt(std::size_t i) const {
        return !separator_.empty() && text_.substr(std::min(i, text_.size()), separator_.size()) ==
                                          std::u32string_view(separator_);
    }
    // With a comma as the separator, ",5" starts a number, but a comma with no digit after it does
    // not.
    bool startsNumber(std::size_t i) const {
        return isDigit(at(i)) || (separatorAt(i) && isDigit(at(i + separator_.size())));
    }

    // One side of the cell grammar from pos_: digits with at most one separator, then
    // an exponent when one is written. The caller knows a number starts here.
    void side() {
        bool digits = false;
        while (isDigit(at(pos_))) {
            ++pos_;
            digits = true;
        }
        // A separator belongs to the number when a digit stands on either side of it.
        if (separatorAt(pos_) && (digits || isDigit(at(pos_ + separator_.size())))) {
            pos_ += separator_.size();
            while (isDigit(at(pos_)))
                ++pos_;
        }
        const char32_t e = at(pos_);
        // The letter is taken only when digits follow, directly or after an ASCII sign: "2e3" and
        // "2e-3" are single numbers, while "2e" leaves the letter for word().
        if (e == U'e' || e == U'E') {
            const char32_t s = at(pos_ + 1);
            if (isDigit(s) || ((s == U'+' || s == U'-') && isDigit(at(pos_ + 2)))) {
                pos_ += isDigit(s) ? 1 : 2;
                while (isDigit(at(pos_)))
                    ++pos_;
            }
        }
    }

    // The number as a cell would hold it. The bound is a bound on size, so a number is
    // within it when its negative is (the classic bound reaches further below zero than
    // above it); the factor the operation ends with is checked once more, as written
    // back (see Parser::writable).
    compl cellValue(const std::string& text, std::size_t start) const {
        const std::string separator = encodeUtf8(separator_);
        try {
            parseCellText("-" + text, separator, bound_);
            return parseCellText(text, separator, NumberBound::unbounded);
        } catch (const EConvertError&) {
            refuse(start, rowop::badNumber);
        } catch (const EAbort&) {
            refuse(start, rowop::badNumber);
        } catch (const Exception&) {
            refuse(start, rowop::numberOutOfRange);
        }
    }

    // A number of the cell grammar, a fraction included when the slash is followed by
    // a number with an optional sign ("3/-2").
    Token number() {
        const std::size_t start = pos_;
        side();
        bool fraction = false;
        std::u32string written(text_.substr(start, pos_ - start));
        // The slash joins the number only when a denominator follows at once. In "6/ 3" the blank
        // prevents that, so the number ends at 6 and the slash becomes a divide token.
        if (at(pos_) == U'/') {
            std::size_t d = pos_ + 1;
            const bool signedDenominator = at(d) == U'+' || isMinus(at(d));
            if (signedDenominator)
                ++d;
            if (startsNumber(d)) {
                written += U'/';
                // The typographic minus signs are rewritten as "-", so parseCellText is given just
                // the ASCII form.
                if (signedDenominator)
                    written += at(d - 1) == U'+' ? U'+' : U'-';
                const std::size_t denominatorStart = d;
                pos_ = d;
                side();
                written += text_.substr(denominatorStart, pos_ - denominatorStart);
                fraction = true;
            }
        }
        // "1½" is refused here as a whole; otherwise it would fall apart into two number tokens, 1
        // and ½.
        if (vulgarFraction(at(pos_)))
            refuse(start, rowop::mixedNumber);
        Token t;
        t.kind = Tok::number;
        t.column = column(start);
        t.value = cellValue(encodeUtf8(written), start);
        t.fraction = fraction;
        // A separator or an exponent also rules this out: "2,0" and "2e3" cannot be meant as row
        // numbers.
        t.plainInteger = !fraction && std::all_of(written.begin(), written.end(), isDigit);
        return t;
    }

    Token vulgar() {
        const VulgarFraction* f = vulgarFraction(text_[pos_]);
        Token t;
        t.kind = Tok::number;
        t.column = column(pos_);
        t.value = compl(mpq_class(f->numerator, f->denominator));
        // Marked like a written "1/2", so Parser::divisor refuses "R1 / ½" just as it refuses "R1
        // / 1/2".
        t.fraction = true;
        ++pos_;
        return t;
    }

    // "(2)" is a row; "(-3)", "(1/2)", "(2,5)" are factors.
    Token parenthesised() {
        const std::size_t open = pos_;
        std::size_t i = pos_ + 1;
        while (isBlank(at(i)))
            ++i;
        std::size_t j = i;
        while (isDigit(at(j)))
            ++j;
        std::size_t close = j;
        while (isBlank(at(close)))
            ++close;
        // Digits alone between the brackets make a row. For "( 2 )" i is 2, j is 3 and close is 4,
        // so pos_ ends at 5. In "(2,5)" the scan stops at the separator instead, and the factor is
        // read afresh from i.
        if (j > i && at(close) == U')') {
            Token t = rowToken(open, text_.substr(i, j - i));
            pos_ = close + 1;
            return t;
        }
        // A parenthesised factor, its sign inside.
        pos_ = i;
        bool negative = false;
        if (at(pos_) == U'+' || isMinus(at(pos_))) {
            negative = isMinus(at(pos_));
            ++pos_;
            while (isBlank(at(pos_)))
                ++pos_;
        }
        Token t;
        if (startsNumber(pos_))
            t = number();
        else if (vulgarFraction(at(pos_)))
            t = vulgar();
        else
            refuse(pos_, rowop::expectedFactor);
        while (isBlank(at(pos_)))
            ++pos_;
        // At the end of the text there is no character to quote, so a missing bracket gets the
        // general message.
        if (at(pos_) != U')')
            refuse(pos_, pos_ < text_.size() ? rowop::unexpectedCharacter(encodeUtf8(text_[pos_]))
                                             : std::string(rowop::expectedFactor));
        ++pos_;
        if (negative)
            t.value = negated(t.value);
        t.column = column(open);
        t.plainInteger = false;
        return t;
    }

    // A row number from its decimal digits, checked against the matrix.
    Token rowToken(std::size_t start, std::u32string_view digits) {
        std::int64_t n = 0;
        for (char32_t d : digits) {
            const int v =
                isSubscriptDigit(d) ? static_cast<int>(d - U'\u2080') : static_cast<int>(d - U'0');
            // The cap keeps n * 10 + v within 64 bits however many digits are typed. It is larger
            // than any 32-bit row count, so a capped number is still refused by checkedRow.
            n = std::min<std::int64_t>(n * 10 + v, 10'000'000'000LL);
        }
        return checkedRow(start, n);
    }

    Token checkedRow(std::size_t start, std::int64_t n) {
        // Arabic, subscript, bracketed and Roman rows all pass through here, so a row token holds
        // 1 to rows_. Parser::index relies on that when it narrows row - 1 to 32 bits.
        if (n < 1 || n > rows_)
            refuse(start, rowop::rowOutOfRange(n, rows_));
        Token t;
        t.kind = Tok::row;
        t.column = column(start);
        t.row = n;
        return t;
    }

    // R2, r2, R₂, R_2; a Roman numeral; a column (C2, K2) is refused with its reason.
    Token word() {
        const std::size_t start = pos_;
        while (isLatinLetter(at(pos_)) || isCyrillicLetter(at(pos_)))
            ++pos_;
        const std::u32string_view letters = text_.substr(start, pos_ - start);
        const std::string utf8 = encodeUtf8(letters);
        // What follows a row letter: digits, subscript digits, or "_" and digits.
        std::size_t digitsStart = pos_;
        if (at(digitsStart) == U'_')
            ++digitsStart;
        std::size_t digitsEnd = digitsStart;
        // Subscript digits count only directly after the letter, and a run is of one kind: "R_₂"
        // has no row number, and "R₂3" is row 2 followed by the number 3.
        if (isSubscriptDigit(at(digitsEnd)) && digitsStart == pos_)
            while (isSubscriptDigit(at(digitsEnd)))
                ++digitsEnd;
        else
            while (isDigit(at(digitsEnd)))
                ++digitsEnd;
        const bool numbered = digitsEnd > digitsStart;

        if (utf8 == "R" || utf8 == "r") {
            if (!numbered)
                refuse(pos_, rowop::expectedRow);
            Token t = rowToken(start, text_.substr(digitsStart, digitsEnd - digitsStart));
            pos_ = digitsEnd;
            return t;
        }
        static const std::array<std::string, 8> columnLetters{"C", "c", "K", "k",
                                                              "С", "с", "К", "к"};
        // Tested before the Roman numerals because C is a Roman letter too. Without digits "C"
        // does go on to them, and is refused as a bad numeral since 100 is past the limit of 90.
        // The list holds both the Latin and the Cyrillic letters, which look alike.
        if (numbered &&
            std::find(columnLetters.begin(), columnLetters.end(), utf8) != columnLetters.end())
            refuse(start, rowop::columnOperation);
        if (isRomanWord(utf8)) {
            const std::optional<int> n = romanValue(utf8);
            if (!n)
                refuse(start, rowop::badRoman);
            return checkedRow(start, *n);
        }
        refuse(start, rowop::unknownWord(utf8));
    }

    // Refers to the caller's string; readOperation keeps that alive while the lexer runs.
    std::u32string_view text_;
    std::u32string separator_;
    NumberBound bound_;
    std::int32_t rows_;
    std::size_t pos_ = 0;
};

// One term of a combination: its factor, its row (from 1) and where it was written.
struct Term {
    compl factor;
    std::int64_t row = 0;
    std::int32_t column = 1;       // where the term starts
    std::int32_t rowColumn = 1;    // where its row is written
    std::int32_t factorColumn = 1; // where its first number is written, else its start
    bool factorWritten = false;    // a sign or a number was written
};

// Reads one operation from the tokens by recursive descent: operation() picks the form from the
// first two tokens, and that form's method consumes the rest and insists on reaching the end. The
// token list must be non-empty and finish with an end token, as Lexer::tokens leaves it. It is not
// changed after construction, so references from peek() and take() stay valid as i_ moves on.
class Parser {
public:
    Parser(std::vector<Token> tokens, NumberBound bound)
        : tokens_(std::move(tokens)), bound_(bound) {}

    std::vector<RowOp> operation() {
        const Token& first = peek();
        const Tok second = peek(1).kind;
        // "2 <-> 3" does not say whether 2 is a row or a factor, so it is refused at the number.
        // "2R1 + R2" passes, since a row follows the 2.
        if (first.kind == Tok::number && first.plainInteger &&
            (second == Tok::exchange || second == Tok::assign || second == Tok::plusAssign ||
             second == Tok::minusAssign || second == Tok::timesAssign ||
             second == Tok::divideAssign))
            refuse(first.column, rowop::bareNumber);
        if (first.kind == Tok::row) {
            switch (second) {
            case Tok::exchange:
                return exchange();
            case Tok::assign:
                return assignment();
            case Tok::plusAssign:
            case Tok::minusAssign:
                return compoundAdd();
            case Tok::timesAssign:
            case Tok::divideAssign:
                return compoundScale();
            // "R2 - 3R1" and "R2 * 3" also begin with a row, but no assignment or exchange
            // follows, so they are read as bare combinations.
            default:
                break;
            }
        }
        return bareCombination();
    }

private:
    const Token& peek(std::size_t ahead = 0) const {
        // Looking past the last token gives the end token again, so callers may look ahead freely.
        return tokens_[std::min(i_ + ahead, tokens_.size() - 1)];
    }
    const Token& take() {
        const Token& t = peek();
        // The end token is never stepped over; taking it leaves i_ in place.
        if (i_ < tokens_.size() - 1)
            ++i_;
        return t;
    }

    [[noreturn]] static void refuse(std::int32_t column, std::string message) {
        throw Refused{column, std::move(message)};
    }

    // Where a row must stand: a bare integer is the ambiguous form, anything else not a row.
    [[noreturn]] void notARow(const Token& t) const {
        refuse(t.column, t.kind == Tok::number ? rowop::bareNumber : rowop::expectedRow);
    }

    void expectEnd() const {
        const Token& t = peek();
        if (t.kind == Tok::end)
            return;
        // Another "+" or "-" after a complete operation asks for more than one elementary step, as
        // in "R2 += R1 + R3", and gets its own message.
        if (t.kind == Tok::plus || t.kind == Tok::minus)
            refuse(t.column, rowop::notElementary);
        refuse(t.column, rowop::trailingText);
    }

    static std::int32_t index(std::int64_t row) { return static_cast<std::int32_t>(row - 1); }

    // The factor's text, once it reads back under the bound: a product or a quotient of
    // written numbers ("R3 / 0,00001") can leave it, and the operation must read back
    // from its --explain line.
    std::string writable(const compl &k, std::int32_t column) const {
        std::string text = formatValue(k);
        try {
            parseCellText(text, ",", bound_);
        } catch (const Exception&) {
            refuse(column, rowop::numberOutOfRange);
        }
        return text;
    }
    RowOp scaleOp(std::int64_t row, const compl &k, std::int32_t column) const {
        // A scale touches one row, so both row fields carry the same index.
        return RowOp{RowOp::Kind::scale, index(row), index(row), k.value(), writable(k, column)};
    }
    RowOp addOp(std::int64_t row, std::int64_t other, const compl &k, std::int32_t column) const {
        return RowOp{RowOp::Kind::addMultiple, index(row), index(other), k.value(),
                     writable(k, column)};
    }

    std::vector<RowOp> exchange() {
        const Token a = take();
        take();
        const Token& b = peek();
        if (b.kind != Tok::row)
            notARow(b);
        take();
        // Compared before expectEnd, so "R1 <-> R1 + R2" is refused for the repeated row and not
        // for the extra term.
        if (b.row == a.row)
            refuse(b.column, rowop::exchangeWithItself);
        expectEnd();
        return {RowOp{RowOp::Kind::exchange, index(a.row), index(b.row), 1, {}}};
    }

    // A number after "*", "/", "*=" or "/=", with an optional sign.
    Token signedNumber() {
        bool negative = false;
        if (peek().kind == Tok::plus || peek().kind == Tok::minus)
            negative = take().kind == Tok::minus;
        const Token& t = peek();
        // Digits in brackets are a row token, so "R2 * (3)" ends here when the matrix has a row 3,
        // while "R2 * (+3)" is a factor.
        if (t.kind == Tok::row)
            refuse(t.column, rowop::rowTimesRow);
        if (t.kind != Tok::number)
            refuse(t.column, rowop::expectedFactor);
        Token n = take();
        if (negative)
            n.value = negated(n.value);
        return n;
    }

    compl divisor() {
        const Token d = signedNumber();
        // The lexer takes "3/4" as one number, so "R2 / 3/4" would mean 4/3 of R2, whereas reading
        // from left to right gives R2 / 12. Fractions are refused, so neither reading is chosen.
        if (d.fraction)
            refuse(d.column, rowop::fractionDivisor);
        if (d.value.isZero())
            refuse(d.column, rowop::divideByZero);
        // Returns the reciprocal, so callers multiply in both cases; zero has been ruled out just
        // above.
        return compl(mpq_class(1)) / d.value;
    }

    // [sign] [factor [×]] row [× factor | / divisor]; `negative` carries the sign of the
    // "+" or "-" that joined the term to the one before.
    Term term(bool negative) {
        Term t;
        t.column = peek().column;
        t.factorColumn = t.column;
        bool numberSeen = false;
        t.factor = compl(mpq_class(1));
        if (peek().kind == Tok::plus || peek().kind == Tok::minus) {
            // A sign of the term's own flips the one that joined it: in "R2 - -3R1" negative
            // arrives true, becomes false, and the factor is +3.
            if (take().kind == Tok::minus)
                negative = !negative;
            t.factorWritten = true;
        }
        std::optional<Token> prefix;
        if (peek().kind == Tok::number) {
            prefix = take();
            t.factorColumn = prefix->column;
            numberSeen = true;
            t.factor = prefix->value;
            t.factorWritten = true;
            if (peek().kind == Tok::times)
                take();
        }
        const Token& r = peek();
        if (r.kind != Tok::row) {
            // "R2 - 3", "2 - 3*1": a number where the row should be.
            if (prefix && (r.kind != Tok::number))
                refuse(prefix->column, rowop::bareNumber);
            notARow(r);
        }
        t.row = r.row;
        t.rowColumn = r.column;
        take();
        if (peek().kind == Tok::times || peek().kind == Tok::divide) {
            const bool divide = take().kind == Tok::divide;
            // Refusals about the factor point at the number after the row only when there was none
            // in front of it.
            if (!numberSeen)
                t.factorColumn = peek().column;
            t.factor = t.factor * (divide ? divisor() : signedNumber().value);
            t.factorWritten = true;
        }
        // The sign goes on last, over the whole product: "-2R3/4" gives 2 · 1/4 = 1/2 and then
        // -1/2. A single factor is taken after the row, so "R1*2*3" leaves a "*" behind for the
        // caller to refuse.
        if (negative)
            t.factor = negated(t.factor);
        return t;
    }

    std::vector<Term> combination() {
        std::vector<Term> terms{term(false)};
        while (peek().kind == Tok::plus || peek().kind == Tok::minus)
            terms.push_back(term(take().kind == Tok::minus));
        return terms;
    }

    // The combination as the new value of row `target`: target's factor c and at most
    // one other row with its factor k; c·Rt + k·Ro is Rt *= c, then Rt += k Ro.
    std::vector<RowOp> combinationOps(std::int64_t target, const std::vector<Term>& terms,
                                      std::int32_t column) const {
        const Term* own = nullptr;
        const Term* other = nullptr;
        // own and other point into terms, which must not change while they are in use. A second
        // mention of the same other row is refused too, so "R2 + R1 + R1" is not gathered into
        // 2·R1.
        for (const Term& t : terms) {
            if (t.row == target) {
                if (own)
                    refuse(t.column, rowop::addToItself);
                own = &t;
            } else {
                if (other)
                    refuse(t.column, rowop::notElementary);
                other = &t;
            }
        }
        if (!own)
            refuse(column, rowop::targetDropped);
        // Multiplying a row by zero cannot be undone, so it is not an elementary operation.
        if (own->factor.isZero())
            refuse(own->column, rowop::scaleByZero);
        std::vector<RowOp> ops;
        // The scale comes first because the addition must not be scaled: "2R2 - 3R1" is R2 *= 2,
        // then R2 += -3 R1, whereas the other order would give 2R2 - 6R1. A factor of 1 is left
        // out when an addition follows, but kept when it is the whole operation.
        if (!other || !(own->factor.value() == 1))
            ops.push_back(scaleOp(target, own->factor, own->factorColumn));
        if (other)
            ops.push_back(addOp(target, other->row, other->factor, other->factorColumn));
        return ops;
    }

    std::vector<RowOp> assignment() {
        const Token target = take();
        take();
        // Kept for targetDropped: in "R2 -> R3" the refusal points at the start of the right-hand
        // side.
        const std::int32_t column = peek().column;
        if (peek().kind == Tok::end)
            refuse(column, rowop::expectedRow);
        const std::vector<Term> terms = combination();
        expectEnd();
        // "R2 → R2" names no change; "R2 → 1·R2" scales by one, as written.
        if (terms.size() == 1 && terms[0].row == target.row && !terms[0].factorWritten)
            refuse(1, rowop::expectedOperation);
        return combinationOps(target.row, terms, column);
    }

    std::vector<RowOp> compoundAdd() {
        const Token target = take();
        const bool subtract = take().kind == Tok::minusAssign;
        // The minus of "-=" enters as the joining sign, so "R2 -= 3R1" adds -3 R1 and "R2 -= -3R1"
        // adds +3 R1.
        const Term t = term(subtract);
        expectEnd();
        if (t.row == target.row)
            refuse(t.rowColumn, rowop::addToItself);
        return {addOp(target.row, t.row, t.factor, t.factorColumn)};
    }

    std::vector<RowOp> compoundScale() {
        const Token target = take();
        const bool divide = take().kind == Tok::divideAssign;
        compl k;
        const std::int32_t column = peek().column;
        // "R2 /= 4" becomes a scale by 1/4. divisor() refuses zero itself, while the "*=" branch
        // has to test for it.
        if (divide) {
            k = divisor();
        } else {
            const Token n = signedNumber();
            if (n.value.isZero())
                refuse(n.column, rowop::scaleByZero);
            k = n.value;
        }
        if (peek().kind == Tok::row)
            refuse(peek().column, rowop::rowTimesRow);
        expectEnd();
        return {scaleOp(target.row, k, column)};
    }

    // With no target written, the row of the first term is the one that changes: "R2 - 3R1" alters
    // R2, and "3R1 + R2" scales R1 by 3 and then adds R2.
    std::vector<RowOp> bareCombination() {
        // Reached when the text had characters but no tokens, such as a lone ">"; readOperation
        // answers a wholly empty text before this.
        if (peek().kind == Tok::end)
            refuse(peek().column, rowop::emptyOperation);
        const std::vector<Term> terms = combination();
        const Token& rest = peek();
        if (rest.kind == Tok::row && (peek(1).kind == Tok::end || peek(1).kind == Tok::exchange))
            refuse(rest.column, rowop::expectedOperation);
        // Catches "R1*2*R2", where term() has already used up its one trailing factor; "R1 * R2"
        // is refused earlier, in signedNumber.
        if (rest.kind == Tok::times && peek(1).kind == Tok::row)
            refuse(peek(1).column, rowop::rowTimesRow);
        if (rest.kind == Tok::exchange || rest.kind == Tok::assign)
            refuse(rest.column, rowop::expectedOperation);
        expectEnd();
        // A row alone, such as "R2", names no change. The end token is next here, so the refusal
        // points just past the row.
        if (terms.size() == 1 && !terms[0].factorWritten)
            refuse(peek().column, rowop::expectedOperation);
        return combinationOps(terms[0].row, terms, terms[0].column);
    }

    std::vector<Token> tokens_;
    NumberBound bound_;
    std::size_t i_ = 0;
};

bool isStepBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Works on bytes, so no-break and thin spaces at the ends remain; the lexer skips them, and they
// count towards the column.
std::string_view trimmed(std::string_view text) {
    std::size_t a = 0, b = text.size();
    while (a < b && isStepBlank(text[a]))
        ++a;
    while (b > a && isStepBlank(text[b - 1]))
        --b;
    return text.substr(a, b - a);
}

// One operation text: its operations, or the refusal with its column.
std::variant<std::vector<RowOp>, Refused> readOperation(std::string_view text, std::int32_t rows,
                                                        const RowOpTextOptions& options) {
    try {
        // Lexer keeps a view of this string, so it has to be a named local and not a temporary
        // passed to the constructor.
        const std::u32string codePoints = decodeUtf8(text);
        if (codePoints.empty())
            return Refused{1, rowop::emptyOperation};
        Lexer lexer(codePoints, options, rows);
        Parser parser(lexer.tokens(), options.numberBound);
        return parser.operation();
    } catch (Refused& refused) {
        // Only Refused is caught; an exception of another type passes through to the caller.
        return std::move(refused);
    }
}

} // namespace

// A comma splits only when a space or tab follows, which keeps decimal commas whole: "R1 + 2,5R2,
// R3*2" gives two pieces. Empty pieces are kept, so a doubled comma is refused as an empty
// operation, and there is always at least one piece.
std::vector<std::string> splitStep(std::string_view step) {
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < step.size(); ++i) {
        if (step[i] == ',' && i + 1 < step.size() && (step[i + 1] == ' ' || step[i + 1] == '\t')) {
            pieces.emplace_back(trimmed(step.substr(begin, i - begin)));
            begin = i + 1;
        }
    }
    pieces.emplace_back(trimmed(step.substr(begin)));
    return pieces;
}

std::variant<std::vector<RowOp>, RowOpTextError>
parseRowOperation(std::string_view text, std::int32_t rows, const RowOpTextOptions& options) {
    // One flat list for the step. An operation text can add two entries, so its length may exceed
    // the number of pieces. The first refusal drops what was gathered before it.
    std::vector<RowOp> ops;
    std::int32_t number = 0;
    for (const std::string& piece : splitStep(text)) {
        ++number;
        auto read = readOperation(piece, rows, options);
        if (auto* refused = std::get_if<Refused>(&read))
            return RowOpTextError{number, refused->column, std::move(refused->message)};
        for (RowOp& op : std::get<std::vector<RowOp>>(read))
            ops.push_back(std::move(op));
    }
    return ops;
}

std::variant<std::vector<std::vector<RowOp>>, RowOpTextError>
parseRowSteps(std::string_view text, std::int32_t rows, const RowOpTextOptions& options) {
    std::vector<std::vector<RowOp>> steps;
    std::int32_t before = 0; // operation texts in the steps before this one
    std::size_t begin = 0;
    while (begin <= text.size()) {
        // "\r\n" cuts twice and leaves an empty step between, which is skipped below, as are blank
        // lines and a trailing ";". A text with nothing but these gives an empty list and no
        // error, unlike parseRowOperation on an empty text.
        std::size_t end = text.find_first_of(";\r\n", begin);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view step = text.substr(begin, end - begin);
        // When no separator was found, end is the text size, so begin becomes size + 1 and the
        // loop ends.
        begin = end + 1;
        if (trimmed(step).empty())
            continue;
        auto read = parseRowOperation(step, rows, options);
        if (auto* error = std::get_if<RowOpTextError>(&read)) {
            // Turns the number within the step into one within the whole text. With three rows,
            // "R1*2, R2*3; R9*2" fails on operation 1 of its second step, reported as 1 + 2 = 3.
            error->operation += before;
            return std::move(*error);
        }
        // Counts operation texts, not RowOp entries: "R2 -> 2R2 + R1" is one text but two
        // operations. splitStep is called again so that the count follows the same rule as the
        // numbering in parseRowOperation.
        before += static_cast<std::int32_t>(splitStep(step).size());
        steps.push_back(std::move(std::get<std::vector<RowOp>>(read)));
    }
    return steps;
}

} // namespace korvalen
