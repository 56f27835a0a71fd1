#pragma once

#include <string>

// The command line: --help and --ohne-ton of our own, and GLUT's options, which glutInit takes.
enum class Aufruf { spielen, hilfe, fehler };

// Looks at the arguments before GLUT does; on a wrong one, fehlerText says what is wrong.
// ohneTon, when given, tells whether --ohne-ton was among them.
Aufruf pruefeAufruf(int argc, const char* const* argv, std::string& fehlerText,
                    bool* ohneTon = nullptr);

// The short usage text: how to start, the keys, the options.
extern const char* const hilfeText;
