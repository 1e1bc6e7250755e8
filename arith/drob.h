// An exact fraction chisl / znam, written once over its integer type.
//
// The arithmetic returns the fraction exactly as its formula gives it, not
// reduced; callers bring a result to lowest terms with setValue. Lowest terms keep
// the sign where it is: 1/-2 and -1/2 are both reduced, and they differ field by
// field, so equality (which compares fields) tells them apart.
#pragma once

#include "arith/exceptions.h"
#include "arith/integer.h"

#include <cstdint>

namespace korvalen {

// The largest numerator setChisl accepts: 46340^2 < 2^31 <= 46341^2, so the
// product of two entered numerators always fits in 32 bits.
inline constexpr std::int32_t maxEnteredNumerator = 46340;

template <class Int> struct basic_drob {
    Int chisl{0};
    Int znam{0};
    bool reduced = true; // when set, reduce() leaves the fields alone

    // Refuses a numerator above 46340 with "ovfl" and then changes nothing.
    basic_drob& setChisl(const Int& a) {
        if (a > maxEnteredNumerator)
            throw Exception("ovfl");
        chisl = a;
        reduced = false;
        return *this;
    }

    basic_drob& setZnam(const Int& a) {
        if (integer::isZero(a))
            throw Exception("a!=0");
        znam = a;
        return *this;
    }

    // No bound and no zero check of their own: only reduce's.
    void setValue(Int a, Int b) {
        chisl = std::move(a);
        znam = std::move(b);
        reduced = false;
        reduce();
    }

    void reduce() {
        if (integer::isZero(znam))
            throw Exception("znam != 0");
        if (znam == 1 || reduced) {
            reduced = true;
            return;
        }
        if (integer::isZero(chisl)) {
            znam = 1;
        } else {
            Int g = integer::gcd(integer::abs(chisl), integer::abs(znam));
            chisl = integer::divExact(chisl, g);
            znam = integer::divExact(znam, g);
        }
        if (integer::isNegative(chisl) && integer::isNegative(znam)) {
            chisl = integer::neg(chisl);
            znam = integer::neg(znam);
        }
        reduced = true;
    }

    // A raw result: exactly these fields, with reduced set.
    static basic_drob raw(Int n, Int d) {
        basic_drob f;
        f.chisl = std::move(n);
        f.znam = std::move(d);
        return f;
    }

    // Equal denominators are the same field value, so 1/2 + 1/2 is 2/2.
    friend basic_drob operator+(const basic_drob& l, const basic_drob& r) {
        using namespace integer;
        if (l.znam == r.znam)
            return raw(add(l.chisl, r.chisl), l.znam);
        return raw(add(mul(l.chisl, r.znam), mul(r.chisl, l.znam)), mul(l.znam, r.znam));
    }
    friend basic_drob operator-(const basic_drob& l, const basic_drob& r) {
        using namespace integer;
        if (l.znam == r.znam)
            return raw(sub(l.chisl, r.chisl), l.znam);
        return raw(sub(mul(l.chisl, r.znam), mul(r.chisl, l.znam)), mul(l.znam, r.znam));
    }
    friend basic_drob operator*(const basic_drob& l, const basic_drob& r) {
        return raw(integer::mul(l.chisl, r.chisl), integer::mul(l.znam, r.znam));
    }
    // The divisor is not tested: a zero divisor gives denominator 0, which the next
    // reduce refuses.
    friend basic_drob operator/(const basic_drob& l, const basic_drob& r) {
        return raw(integer::mul(l.chisl, r.znam), integer::mul(l.znam, r.chisl));
    }
    // Field-wise: 1/2 == 2/4 is false.
    friend bool operator==(const basic_drob& l, const basic_drob& r) {
        return l.chisl == r.chisl && l.znam == r.znam;
    }
};

using drob = basic_drob<std::int32_t>;

} // namespace korvalen
