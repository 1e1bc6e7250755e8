// The cell value as four fractions, reChisl / reZnam + i imChisl / imZnam, with its
// cell text parser and display text: the system's own rules, written out
// independently of the lean cell value, which the tests prove equal to them.
//
// Every value the system makes is real; the imaginary part is carried along by
// the complex rules and stays 0. The arithmetic stores its parts raw (not
// reduced); the assignment stores re() and im() of its source, so every value that
// has been assigned is in normal form: n/1 over d/1 with n/d in lowest terms.
#pragma once

#include "arith/celltext.h"
#include "arith/drob.h"

#include <cstdint>
#include <gmpxx.h>
#include <string>
#include <string_view>

namespace korvalen::reference {

template <class Int> struct basic_compl {
    using fraction = basic_drob<Int>;

    fraction reChisl;
    fraction reZnam;
    fraction imChisl;
    fraction imZnam;

    // The default value 0: 0/1 over 1/1, each fraction with reduced cleared.
    basic_compl() {
        reChisl.setChisl(Int(0)).setZnam(Int(1));
        reZnam.setChisl(Int(1)).setZnam(Int(1));
        imChisl.setChisl(Int(0)).setZnam(Int(1));
        imZnam.setChisl(Int(1)).setZnam(Int(1));
    }
    basic_compl(const basic_compl&) = default;

    // Stores the normal form of the source, not its raw fields.
    basic_compl& operator=(basic_compl source) {
        fraction r = source.re();
        fraction i = source.im();
        store(reChisl, reZnam, r);
        store(imChisl, imZnam, i);
        return *this;
    }

    // Stores a value already in normal form, as every matrix cell is: the same fields
    // the assignment would store, without reducing both parts again.
    void storeNormal(const basic_compl& normal) {
        reChisl = normal.reChisl;
        reZnam = normal.reZnam;
        imChisl = normal.imChisl;
        imZnam = normal.imZnam;
    }

    // The real part in lowest terms.
    fraction re() const { return part(reChisl, reZnam); }
    // The imaginary part in lowest terms.
    fraction im() const { return part(imChisl, imZnam); }

    friend basic_compl operator+(const basic_compl& l, const basic_compl& r) {
        return make(l.re() + r.re(), l.im() + r.im());
    }
    friend basic_compl operator-(const basic_compl& l, const basic_compl& r) {
        return make(l.re() - r.re(), l.im() - r.im());
    }
    friend basic_compl operator*(const basic_compl& l, const basic_compl& r) {
        fraction a = l.re(), b = l.im(), c = r.re(), d = r.im();
        return make(a * c - b * d, b * c + a * d);
    }
    // l times the conjugate of r, over |r|^2. For real values (b = d = 0) this is
    // (a * c) / (c * c), which equals a / c. A zero divisor leaves denominator 0 in
    // both parts, which the next reading of a part refuses.
    friend basic_compl operator/(const basic_compl& l, const basic_compl& r) {
        fraction a = l.re(), b = l.im(), c = r.re(), d = r.im();
        basic_compl p = make(a * c + b * d, b * c - a * d);
        fraction mraw = c * c + d * d;
        fraction m;
        m.setValue(mraw.chisl, mraw.znam);
        return make(p.re() / m, p.im() / m);
    }
    // Whether the value equals zero (== zero), without reducing its parts: with every
    // denominator nonzero, a part is 0 exactly when its numerator's numerator is.
    // A value with a zero denominator takes the full comparison, which refuses it.
    bool isZero() const {
        using integer::isZero;
        if (isZero(reChisl.znam) || isZero(reZnam.chisl) || isZero(reZnam.znam) ||
            isZero(imChisl.znam) || isZero(imZnam.chisl) || isZero(imZnam.znam))
            return *this == basic_compl();
        return isZero(reChisl.chisl) && isZero(imChisl.chisl);
    }

    // Part by part in lowest terms, so 1/-2 differs from -1/2.
    friend bool operator==(const basic_compl& l, const basic_compl& r) {
        return l.re() == r.re() && l.im() == r.im();
    }

private:
    static fraction part(const fraction& n, const fraction& d) {
        fraction q = n / d;
        fraction f;
        f.setValue(q.chisl, q.znam);
        return f;
    }
    // A part p is held as p.chisl/1 over p.znam/1, both with reduced cleared.
    static void store(fraction& n, fraction& d, const fraction& p) {
        n.chisl = p.chisl;
        n.znam = Int(1);
        n.reduced = false;
        d.chisl = p.znam;
        d.znam = Int(1);
        d.reduced = false;
    }
    static basic_compl make(const fraction& re, const fraction& im) {
        basic_compl v;
        store(v.reChisl, v.reZnam, re);
        store(v.imChisl, v.imZnam, im);
        return v;
    }
};

// The constants 0 and 1 of each integer type, as the system's start-up leaves them.
template <class Int>
inline const basic_compl<Int> basic_zero = [] {
    basic_compl<Int> z;
    z.reChisl.setChisl(Int(0));
    z.reZnam.setChisl(Int(1));
    return z;
}();
template <class Int>
inline const basic_compl<Int> basic_one = [] {
    basic_compl<Int> o;
    o.reChisl.setChisl(Int(1));
    o.reZnam.setChisl(Int(1));
    return o;
}();

template <class Int> bool constantsReady() {
    return !(basic_one<Int> == basic_zero<Int>);
}

// The value a cell text spells, with the numerator side in reChisl and the
// denominator side in reZnam: not yet in normal form.
template <class Int>
basic_compl<Int> parseCellText(std::string_view text, std::string_view separator) {
    basic_compl<Int> v;
    std::string_view numSide = "0";
    std::string_view denSide = "1";
    if (!text.empty()) {
        std::size_t slash = text.find('/');
        numSide = text.substr(0, slash);
        denSide = slash == std::string_view::npos ? std::string_view("1") : text.substr(slash + 1);
    }
    if (numSide.empty())
        throw EAbort();
    basic_drob<Int> n = fromDecimal<Int>(readDecimal(numSide, separator));
    v.reChisl.setValue(n.chisl, n.znam);
    if (denSide.empty())
        throw EAbort();
    basic_drob<Int> d = fromDecimal<Int>(readDecimal(denSide, separator));
    if (integer::isZero(d.chisl))
        throw EConvertError("'" + std::string(denSide) + "': the denominator is zero");
    v.reZnam.setValue(d.chisl, d.znam);
    return v;
}

// The real part of a value in normal form: "n" or "n/d", the sign where it stands.
template <class Int> std::string formatValue(const basic_compl<Int>& value) {
    basic_drob<Int> q = value.reChisl / value.reZnam;
    if (q.znam == 1)
        return integer::toString(q.chisl);
    return integer::toString(q.chisl) + "/" + integer::toString(q.znam);
}

using compl = basic_compl<std::int32_t>;

} // namespace korvalen::reference
