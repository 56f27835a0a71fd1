#pragma once

#include <GL/gl.h>

#include <array>
#include <string>

namespace gamefigur {
class GameFigur;
}

// The game state of the scene controller: which input the shell accepts.
enum gameStates : int { none = 0, mainMenu = 1, figurChoice = 2, diceThrow = 3 };

// The scene actions; Board::make holds the current one.
enum boardaction : int {
    NONE = 0,
    ZOOMTOBOX = 1,
    ROLLTOSIDE = 2,
    OPENBOARD = 3,
    CLOSEBOARD = 4,
    OUTOFBOX = 5,
    INTOBOX = 6,
    SWITCHPLAYER = 7,
    ROUNDUP = 8,
    HELP = 9,
    BOARD = 10,
    MENUE = 11,
    END = 12,
    ROUNDNROUND = 13
};

// Scene textures, loaded by Board::init; box_top holds the current lid picture.
extern GLuint b_top_l, b_top_r, b_bottom_l, b_bottom_r, b_side;
extern GLuint box_top, box_side, box_down;
extern GLuint table_top_bottom, table_front_back, table_side, table_leg;
extern GLuint skyBox_bottom, skyBox_west, skyBox_east, skyBox_north, skyBox_south, skyBox_top;

// An area of the lid picture in its texture coordinates: s across the box, t along it.
struct LidArea {
    float s0, t0, s1, t1;
};
// Lays a picture of its own on the box lid over that area of the lid picture; draws
// in the scene's frame, like the box.
void drawOnLid(GLuint textur, const LidArea& area);

// The file init loads for a picture: one with words from Texturen/en/ when the game speaks
// English and the file is there; else the German one, and then ersatz is set.
std::string bildInSprache(const char* datei, bool& ersatz);

// The scene controller: static scene, box and folding board, camera flights.
class Board {
public:
    static boardaction make;
    static constexpr float B_ANG_STEPS_WIDTH = 2.0f;

    Board();

    void init(bool restart);
    // Mode 1 advances the current scene action by one step, then draws; other modes only draw.
    void draw(int mode);
    // One step of the current scene action, without drawing.
    void advance();
    // Where the board lies: its offset along x and its folding half's angle.
    float getBoardX() const;
    float getBoardAngle() const;
    // 1 folded, 2 unfolded, 0 moving, -1 otherwise.
    int getAngleBoardState() const;
    // The camera rests above the board, where the key b has flown it.
    bool zeigtBrett() const;
    void setGameState(gameStates gs);
    gameStates getGameState() const;
    void getNewBoxTexture();
    // Draws the skybox alone; the picture tests draw it to compare frames against.
    void createSkyBox();

    // One eased step of the camera toward a target view; true when nothing had to step.
    static bool zoomTo(float toAng[3], float toView[3], float toAt[3], float speed);
    static void zoomAround(gamefigur::GameFigur* g);

private:
    void createTableLegs();
    void createTable();
    void createBoard();
    void createBox();
    void drawComputerBadges();
    void createAnleitung();

    void zoomToBox();
    void rollToSide();
    void outOfBox();
    void openBoard();
    void closeBoard();
    void intoBox();
    void switchToPlayer();
    void roundUp();
    void lookAtHelp();
    void lookAtBoard();
    void lookAtMenue();
    void end();
    void roundAndRound();
    void zoomToBoard();
    void zoomFromBoard();

    float b_ang = 0.0f;
    float b_x = 3.0f;
    GLuint TexTop_all = 0;
    GLuint TexTop_g = 0, TexTop_b = 0, TexTop_g_b = 0, TexTop_o = 0, TexTop_g_o = 0, TexTop_b_o = 0,
           TexTop_g_b_o = 0, TexTop_s = 0, TexTop_g_s = 0, TexTop_b_s = 0, TexTop_g_b_s = 0,
           TexTop_o_s = 0, TexTop_g_o_s = 0, TexTop_b_o_s = 0;
    GLuint TexTop_top = 0;
    GLuint TexRulesFront = 0;
    GLuint TexRulesBack = 0;
    GLuint TexComputer[3] = {0, 0, 0};  // the badges of the computer's levels, by computer::Stufe
    gameStates gameState = none;
    bool ueberBrett = false;  // BOARD has arrived and no other action has started since
};

// The rules sheet's corners on the table, in scene coordinates: the overlay keeps its
// lines off the sheet in the rules view.
std::array<std::array<float, 3>, 4> regelblattEcken();
