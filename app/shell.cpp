#include "app/shell.h"

// Constructed in this order before main: the scene, the die, an empty animator.
Board b;
dice::Dice diceObject;
Figuranimation* fA = new Figuranimation();

logic::Spiel* spiel = nullptr;
logic::ZugErgebnis* ergebnis = nullptr;
int letzteWuerfelAugen = 0;
int width = 600, height = 600;

float xview = 0.0f, yview = 0.0f, zview = 0.2f;
float xat = 0.0f, yat = 0.0f, zat = 0.0f;
float xang = 0.0f, yang = 0.0f, zang = 0.0f;

bool wuerfelWuerfelt = false;
bool helpMenu = false;
int pipFrameCount = 0;
const int pipFrameCountMax = 15;
int pipCloseDelayCounter = 0;
const int pixelMappingKonstante = 41;
bool spielEnde = false;
int spielEndeDelay = 0;
