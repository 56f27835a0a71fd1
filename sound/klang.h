#pragma once

#include <cstdint>
#include <vector>

// The game's sounds, made by our own code: pure functions of a seed (and a length where the
// sound follows a motion) that return 16-bit mono samples. No GL and no sound device here.
namespace klang {

constexpr int abtastrate = 22050;  // samples per second
using Puffer = std::vector<std::int16_t>;

enum class Art { wuerfel, schritt, heimflug, ziel, rangliste, klick };
constexpr int anzahlArten = 6;

// The die tumbling for dauerMs: dense rattling while it spins, sparser knocks while it
// slows down, a last knock as it comes to rest at dauerMs, then a short ring.
Puffer wuerfel(std::uint32_t saat, int dauerMs);
// One field walked: a short wooden knock.
Puffer schritt(std::uint32_t saat);
// A piece thrown out flying home for dauerMs: a falling whoosh that lands with a thud.
Puffer heimflug(std::uint32_t saat, int dauerMs);
// A piece entering its goal: two bell strokes, a fifth apart.
Puffer ziel(std::uint32_t saat);
// The ranking list: a short rising arpeggio with a held chord.
Puffer rangliste(std::uint32_t saat);
// A soft click on a field of the lid.
Puffer klick(std::uint32_t saat);

// The sound of that kind; dauerMs only for the die and the flight home.
Puffer erzeuge(Art art, std::uint32_t saat, int dauerMs);

}  // namespace klang
