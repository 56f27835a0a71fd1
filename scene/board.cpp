#include "scene/board.h"

boardaction Board::make = NONE;

GLuint b_top_l, b_top_r, b_bottom_l, b_bottom_r, b_side;
GLuint box_top, box_side, box_down;
GLuint table_top_bottom, table_front_back, table_side, table_leg;
GLuint skyBox_bottom, skyBox_west, skyBox_east, skyBox_north, skyBox_south, skyBox_top;

Board::Board() = default;
