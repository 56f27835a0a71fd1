#pragma once

#include <string>

// The command line: --help of our own, and GLUT's options, which glutInit takes.
enum class Aufruf { spielen, hilfe, fehler };

// Looks at the arguments before GLUT does; on a wrong one, fehlerText says what is wrong.
Aufruf pruefeAufruf(int argc, const char* const* argv, std::string& fehlerText);

// The short usage text: how to start, the keys, the options.
extern const char* const hilfeText;
