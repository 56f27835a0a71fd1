#pragma once

// Boost's Asio, whose streams its WebSocket runs on; the network's code names it asio.
#include <boost/asio.hpp>

namespace asio = boost::asio;
