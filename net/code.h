#pragma once

#include <string>

// The join code and the seat tokens: random text from std::random_device, in letters and
// digits that cannot be mistaken for one another when read aloud or typed.
namespace net {

// Ten signs of five bits each, 50 bits, shown in two groups: "K7QM2-XHR9P".
std::string neuerCode();
// Sixteen signs, 80 bits, never shown: it lets a machine take its seats back.
std::string neuesPlatzZeichen();
// A typed code as it is compared: capitals, without spaces and dashes. Letters that look
// like a sign of the code (o, i, l) stand for it.
std::string normiereCode(const std::string& getippt);
// Equal codes, in a time that does not tell how much of a wrong one was right.
bool gleicherCode(const std::string& a, const std::string& b);

}  // namespace net
