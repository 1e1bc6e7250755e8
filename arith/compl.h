// The value of one matrix cell: a complex number whose real part is
// reChisl / reZnam and imaginary part imChisl / imZnam, four fractions.
//
// Every value the system makes is real; the imaginary part is carried along by
// the complex rules and stays 0. The arithmetic stores its parts raw (not
// reduced); the assignment stores re() and im() of its source, so every value that
// has been assigned, which is every matrix cell, is in normal form: n/1 over d/1
// with n/d in lowest terms.
#pragma once

#include "drob.h"

namespace korvalen {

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

using compl = basic_compl<std::int32_t>;

// The constants 0 and 1 of each integer type. They hold the default value (0) until
// initConstants runs; the program's windows, the terminal front end and the
// tests call it once at start, before any reduction.
template <class Int> inline basic_compl<Int> basic_zero{};
template <class Int> inline basic_compl<Int> basic_one{};

inline compl & zero = basic_zero<std::int32_t>;
inline compl & one = basic_one<std::int32_t>;

// Gives zero and one (of both integer types) their values 0 and 1.
void initConstants();

// True once initConstants has run: one then differs from zero.
template <class Int> bool constantsReady() {
    return !(basic_one<Int> == basic_zero<Int>);
}

extern template struct basic_compl<std::int32_t>;
extern template struct basic_compl<mpz_class>;

} // namespace korvalen
