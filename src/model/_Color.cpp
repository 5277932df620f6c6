/*
 * Defines the palette's values and the two lookups over it, by id and by mixing. Both return
 * copies of these constants, so their results can be compared with the palette using ==.
 */
#include "model/_Color.h"

namespace quellix {

const Color _Color::Crvena = Color::FromBytes(255, 0, 0);
const Color _Color::Zolta = Color::FromBytes(255, 255, 0);
const Color _Color::Plava = Color::FromBytes(0, 0, 255);
const Color _Color::Zelena = Color::FromBytes(0, 150, 0);
const Color _Color::Violetova = Color::FromBytes(75, 0, 150);
const Color _Color::Portokalova = Color::FromBytes(255, 125, 0);
const Color _Color::Crna = Color::FromBytes(0, 0, 0);
const Color _Color::Bela = Color::FromBytes(255, 255, 255);

Color _Color::GetByID(int id) {
    switch (id) {
        case 1: return Crvena;
        case 2: return Zolta;
        case 3: return Plava;
        case 4: return Violetova;
        case 5: return Portokalova;
        case 6: return Zelena;
        default: return Bela;
    }
}

// The order of the arguments does not matter: blue with red matches the second half of the violet
// test. Black stays the result for equal colors, secondaries and white.
Color _Color::MixColors(const Color& a, const Color& b) {
    Color result = Crna;
    if ((a == Crvena && b == Zolta) || (b == Crvena && a == Zolta)) result = Portokalova;
    if ((a == Crvena && b == Plava) || (b == Crvena && a == Plava)) result = Violetova;
    if ((a == Plava && b == Zolta) || (b == Plava && a == Zolta)) return Zelena;
    return result;
}

}  // namespace quellix
