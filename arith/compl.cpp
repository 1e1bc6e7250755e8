#include "compl.h"

namespace korvalen {

void initConstants() {
    auto init = [](auto& z, auto& o) {
        z.reChisl.setChisl(0);
        z.reZnam.setChisl(1);
        o.reChisl.setChisl(1);
        o.reZnam.setChisl(1);
    };
    init(basic_zero<std::int32_t>, basic_one<std::int32_t>);
    init(basic_zero<mpz_class>, basic_one<mpz_class>);
}

template struct basic_compl<std::int32_t>;
template struct basic_compl<mpz_class>;

} // namespace korvalen
