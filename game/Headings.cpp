// The sine and cosine of each whole-degree heading, as a table: the C libraries of the
// two systems give a few of these differently (a unit in the last place, or, for the
// near-zero values at the quarter turns, fewer significant bits), and a
// debris piece's place is truncated to whole pixels, so a recording made on one system
// could replay differently on the other. Each value is the correctly rounded sine or
// cosine of the double Degrees * kDegToRad (worked out to 60 digits when the table was
// written).
#include "game/Headings.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "game/GameTypes.h"

namespace korvala {

namespace {

// One row of the table: the two values that turn a heading into a step, side by side because a
// moving piece needs both for the same angle. RunDebris multiplies the sine by the speed for X and
// the cosine by the speed for Y, so heading 0 goes down the screen towards greater Y, 90 towards
// greater X, 180 up and 270 towards smaller X. The rows are filled by position, sine first.
// Exchanging the two members would still compile and would mirror every tabled heading, with 0
// going sideways and 90 down.
struct TSineCosine {
  // The share of the speed that goes into X: 0 in row 0, 1 in row 90, -1 in row 270. Row 180 holds
  // about 1.2e-16 and not 0, because 180 * kDegToRad is a double slightly short of pi. The last
  // bit matters as well: row 30 holds 0.5 - 2^-54, so a piece at X 0 with Speed 2 comes to 1 -
  // 2^-53, which Trunc cuts to 0, where an exact 0.5 would give 1. Rounding an entry to a nicer
  // number can therefore move a piece by a pixel.
  double Sine;
  // The share of the speed that goes into Y: 1 in row 0, -1 in row 180, and a tiny remainder at
  // the quarter turns, about 6.1e-17 in row 90 and -1.8e-16 in row 270. The remainder can decide a
  // pixel. At heading 270 with Speed 10 and Y 1, RunDebris gets 1 - 1.8e-15, which Trunc cuts to
  // 0, and the added fall of 10 makes it 10; a plain 0 here would lead to 11. At Y 100 the sum
  // rounds back to 100 and the remainder has no effect.
  double Cosine;
};

// The index is the heading, so rows must stay in order without gaps. With fewer than 360 rows the
// array would still compile and fill its end with zeros; one row too many is a compile error.
// Thirteen hexadecimal digits after the point are the 52 fraction bits of a double, so the
// literals are read without rounding. All quadrants are written out because mirrored angles differ
// in their last bits: the sine ends in f13 at 31 degrees and in f15 at 149. The values depend on
// kDegToRad, so changing that constant calls for a new table.
constexpr std::array<TSineCosine, 360> kHeadings = {{
    {0x0.0p+0, 0x1.0000000000000p+0},  // 0
    {0x1.1df0b2b89dd1ep-6, 0x1.ffec097f5af8ap-1},  // 1
    {0x1.1de58c9f7dc27p-5, 0x1.ffb0278bf0567p-1},  // 2
    {0x1.acbc748efc90ep-5, 0x1.ff4c5ed12e61dp-1},  // 3
    {0x1.1db8f6d6a5128p-4, 0x1.fec0b7170fff6p-1},  // 4
    {0x1.64fd6b8c28102p-4, 0x1.fe0d3b41815a2p-1},  // 5
    {0x1.ac2609b3c576cp-4, 0x1.fd31f94f867c6p-1},  // 6
    {0x1.f32d44c4f62d3p-4, 0x1.fc2f025a23e8bp-1},  // 7
    {0x1.1d06c968d9e19p-3, 0x1.fb046a930947ap-1},  // 8
    {0x1.4060b67a85375p-3, 0x1.f9b24942fe45cp-1},  // 9
    {0x1.63a1a7e0b7389p-3, 0x1.f838b8c811c17p-1},  // 10
    {0x1.86c6ddd76624fp-3, 0x1.f697d6938b6c2p-1},  // 11
    {0x1.a9cd9ac4258f6p-3, 0x1.f4cfc327a0080p-1},  // 12
    {0x1.ccb3236cdc675p-3, 0x1.f2e0a214e870fp-1},  // 13
    {0x1.ef74bf2e4b91dp-3, 0x1.f0ca99f79ba25p-1},  // 14
    {0x1.0907dc1930690p-2, 0x1.ee8dd4748bf15p-1},  // 15
    {0x1.1a40add328e29p-2, 0x1.ec2a7e35e7b80p-1},  // 16
    {0x1.2b637cf83d5c8p-2, 0x1.e9a0c6e7bdb1fp-1},  // 17
    {0x1.3c6ef372fe94fp-2, 0x1.e6f0e134454ffp-1},  // 18
    {0x1.4d61bd000cddcp-2, 0x1.e41b02bfeb4cbp-1},  // 19
    {0x1.5e3a8748a0bf5p-2, 0x1.e11f642522d1cp-1},  // 20
    {0x1.6ef801fced33cp-2, 0x1.ddfe40effb805p-1},  // 21
    {0x1.7f98deee59681p-2, 0x1.dab7d7997cb58p-1},  // 22
    {0x1.901bd2298ffabp-2, 0x1.d74c6982c666fp-1},  // 23
    {0x1.a07f921061ad1p-2, 0x1.d3bc3aeff7f95p-1},  // 24
    {0x1.b0c2d77379853p-2, 0x1.d0079302dd767p-1},  // 25
    {0x1.c0e45dabe05c8p-2, 0x1.cc2ebbb5638cap-1},  // 26
    {0x1.d0e2e2b44de00p-2, 0x1.c83201d3d2c6dp-1},  // 27
    {0x1.e0bd274245079p-2, 0x1.c411b4f6d2708p-1},  // 28
    {0x1.f071eedefa0edp-2, 0x1.bfce277d339c6p-1},  // 29
    {0x1.fffffffffffffp-2, 0x1.bb67ae8584cabp-1},  // 30
    {0x1.07b3120fddf13p-1, 0x1.b6dea1e76eadep-1},  // 31
    {0x1.0f5193eacdd2ap-1, 0x1.b2335c2cda945p-1},  // 32
    {0x1.16daed770771dp-1, 0x1.ad663a8ae2fdcp-1},  // 33
    {0x1.1e4e88411fd13p-1, 0x1.a8779cda8eea4p-1},  // 34
    {0x1.25abcf87c4978p-1, 0x1.a367e59158747p-1},  // 35
    {0x1.2cf2304755a5ep-1, 0x1.9e3779b97f4a8p-1},  // 36
    {0x1.342119455beb6p-1, 0x1.98e6c0ea27a14p-1},  // 37
    {0x1.3b37fb1bdc939p-1, 0x1.9376253f463d1p-1},  // 38
    {0x1.4236484487abdp-1, 0x1.8de613515a328p-1},  // 39
    {0x1.491b7523c161cp-1, 0x1.8836fa2cf5039p-1},  // 40
    {0x1.4fe6f81384fd4p-1, 0x1.82694b4a11c37p-1},  // 41
    {0x1.5698496e20bd8p-1, 0x1.7c7d7a833bec2p-1},  // 42
    {0x1.5d2ee398c9c2bp-1, 0x1.7673fe0c86982p-1},  // 43
    {0x1.63aa430e07310p-1, 0x1.704d4e6a54d39p-1},  // 44
    {0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},  // 45
    {0x1.704d4e6a54d38p-1, 0x1.63aa430e07310p-1},  // 46
    {0x1.7673fe0c86982p-1, 0x1.5d2ee398c9c2bp-1},  // 47
    {0x1.7c7d7a833bec2p-1, 0x1.5698496e20bd8p-1},  // 48
    {0x1.82694b4a11c37p-1, 0x1.4fe6f81384fd4p-1},  // 49
    {0x1.8836fa2cf5039p-1, 0x1.491b7523c161dp-1},  // 50
    {0x1.8de613515a328p-1, 0x1.4236484487abep-1},  // 51
    {0x1.9376253f463d2p-1, 0x1.3b37fb1bdc939p-1},  // 52
    {0x1.98e6c0ea27a14p-1, 0x1.342119455beb7p-1},  // 53
    {0x1.9e3779b97f4a8p-1, 0x1.2cf2304755a5ep-1},  // 54
    {0x1.a367e59158747p-1, 0x1.25abcf87c4979p-1},  // 55
    {0x1.a8779cda8eea5p-1, 0x1.1e4e88411fd12p-1},  // 56
    {0x1.ad663a8ae2fdcp-1, 0x1.16daed770771dp-1},  // 57
    {0x1.b2335c2cda945p-1, 0x1.0f5193eacdd2ap-1},  // 58
    {0x1.b6dea1e76eadep-1, 0x1.07b3120fddf13p-1},  // 59
    {0x1.bb67ae8584caap-1, 0x1.0000000000001p-1},  // 60
    {0x1.bfce277d339c6p-1, 0x1.f071eedefa0eep-2},  // 61
    {0x1.c411b4f6d2707p-1, 0x1.e0bd27424507ap-2},  // 62
    {0x1.c83201d3d2c6cp-1, 0x1.d0e2e2b44de01p-2},  // 63
    {0x1.cc2ebbb5638cap-1, 0x1.c0e45dabe05c9p-2},  // 64
    {0x1.d0079302dd767p-1, 0x1.b0c2d77379853p-2},  // 65
    {0x1.d3bc3aeff7f95p-1, 0x1.a07f921061ad1p-2},  // 66
    {0x1.d74c6982c666fp-1, 0x1.901bd2298ffaap-2},  // 67
    {0x1.dab7d7997cb58p-1, 0x1.7f98deee59680p-2},  // 68
    {0x1.ddfe40effb805p-1, 0x1.6ef801fced33ep-2},  // 69
    {0x1.e11f642522d1bp-1, 0x1.5e3a8748a0bf7p-2},  // 70
    {0x1.e41b02bfeb4cap-1, 0x1.4d61bd000cdddp-2},  // 71
    {0x1.e6f0e134454ffp-1, 0x1.3c6ef372fe950p-2},  // 72
    {0x1.e9a0c6e7bdb1fp-1, 0x1.2b637cf83d5c8p-2},  // 73
    {0x1.ec2a7e35e7b80p-1, 0x1.1a40add328e29p-2},  // 74
    {0x1.ee8dd4748bf15p-1, 0x1.0907dc1930690p-2},  // 75
    {0x1.f0ca99f79ba25p-1, 0x1.ef74bf2e4b91bp-3},  // 76
    {0x1.f2e0a214e870fp-1, 0x1.ccb3236cdc672p-3},  // 77
    {0x1.f4cfc327a007fp-1, 0x1.a9cd9ac4258fap-3},  // 78
    {0x1.f697d6938b6c2p-1, 0x1.86c6ddd766253p-3},  // 79
    {0x1.f838b8c811c17p-1, 0x1.63a1a7e0b738cp-3},  // 80
    {0x1.f9b24942fe45cp-1, 0x1.4060b67a85377p-3},  // 81
    {0x1.fb046a930947ap-1, 0x1.1d06c968d9e1ap-3},  // 82
    {0x1.fc2f025a23e8bp-1, 0x1.f32d44c4f62d4p-4},  // 83
    {0x1.fd31f94f867c6p-1, 0x1.ac2609b3c576bp-4},  // 84
    {0x1.fe0d3b41815a2p-1, 0x1.64fd6b8c28100p-4},  // 85
    {0x1.fec0b7170fff6p-1, 0x1.1db8f6d6a5123p-4},  // 86
    {0x1.ff4c5ed12e61dp-1, 0x1.acbc748efc921p-5},  // 87
    {0x1.ffb0278bf0567p-1, 0x1.1de58c9f7dc37p-5},  // 88
    {0x1.ffec097f5af8ap-1, 0x1.1df0b2b89dd37p-6},  // 89
    {0x1.0000000000000p+0, 0x1.1a62633145c07p-54},  // 90
    {0x1.ffec097f5af8ap-1, -0x1.1df0b2b89dd14p-6},  // 91
    {0x1.ffb0278bf0567p-1, -0x1.1de58c9f7dc25p-5},  // 92
    {0x1.ff4c5ed12e61dp-1, -0x1.acbc748efc90fp-5},  // 93
    {0x1.fec0b7170fff6p-1, -0x1.1db8f6d6a512ap-4},  // 94
    {0x1.fe0d3b41815a2p-1, -0x1.64fd6b8c28107p-4},  // 95
    {0x1.fd31f94f867c6p-1, -0x1.ac2609b3c5772p-4},  // 96
    {0x1.fc2f025a23e8cp-1, -0x1.f32d44c4f62cbp-4},  // 97
    {0x1.fb046a930947ap-1, -0x1.1d06c968d9e16p-3},  // 98
    {0x1.f9b24942fe45cp-1, -0x1.4060b67a85373p-3},  // 99
    {0x1.f838b8c811c17p-1, -0x1.63a1a7e0b7388p-3},  // 100
    {0x1.f697d6938b6c2p-1, -0x1.86c6ddd76624fp-3},  // 101
    {0x1.f4cfc327a0080p-1, -0x1.a9cd9ac4258f6p-3},  // 102
    {0x1.f2e0a214e870fp-1, -0x1.ccb3236cdc676p-3},  // 103
    {0x1.f0ca99f79ba25p-1, -0x1.ef74bf2e4b91fp-3},  // 104
    {0x1.ee8dd4748bf15p-1, -0x1.0907dc1930692p-2},  // 105
    {0x1.ec2a7e35e7b80p-1, -0x1.1a40add328e27p-2},  // 106
    {0x1.e9a0c6e7bdb20p-1, -0x1.2b637cf83d5c6p-2},  // 107
    {0x1.e6f0e13445500p-1, -0x1.3c6ef372fe94ep-2},  // 108
    {0x1.e41b02bfeb4cbp-1, -0x1.4d61bd000cddbp-2},  // 109
    {0x1.e11f642522d1cp-1, -0x1.5e3a8748a0bf5p-2},  // 110
    {0x1.ddfe40effb805p-1, -0x1.6ef801fced33cp-2},  // 111
    {0x1.dab7d7997cb58p-1, -0x1.7f98deee59682p-2},  // 112
    {0x1.d74c6982c666ep-1, -0x1.901bd2298ffabp-2},  // 113
    {0x1.d3bc3aeff7f95p-1, -0x1.a07f921061ad2p-2},  // 114
    {0x1.d0079302dd768p-1, -0x1.b0c2d77379851p-2},  // 115
    {0x1.cc2ebbb5638c9p-1, -0x1.c0e45dabe05cap-2},  // 116
    {0x1.c83201d3d2c6dp-1, -0x1.d0e2e2b44ddffp-2},  // 117
    {0x1.c411b4f6d2707p-1, -0x1.e0bd27424507bp-2},  // 118
    {0x1.bfce277d339c7p-1, -0x1.f071eedefa0ecp-2},  // 119
    {0x1.bb67ae8584cabp-1, -0x1.ffffffffffffcp-2},  // 120
    {0x1.b6dea1e76eadep-1, -0x1.07b3120fddf14p-1},  // 121
    {0x1.b2335c2cda946p-1, -0x1.0f5193eacdd29p-1},  // 122
    {0x1.ad663a8ae2fdbp-1, -0x1.16daed770771dp-1},  // 123
    {0x1.a8779cda8eea5p-1, -0x1.1e4e88411fd11p-1},  // 124
    {0x1.a367e59158746p-1, -0x1.25abcf87c4979p-1},  // 125
    {0x1.9e3779b97f4a8p-1, -0x1.2cf2304755a5dp-1},  // 126
    {0x1.98e6c0ea27a13p-1, -0x1.342119455beb7p-1},  // 127
    {0x1.9376253f463d2p-1, -0x1.3b37fb1bdc939p-1},  // 128
    {0x1.8de613515a329p-1, -0x1.4236484487abcp-1},  // 129
    {0x1.8836fa2cf5039p-1, -0x1.491b7523c161dp-1},  // 130
    {0x1.82694b4a11c38p-1, -0x1.4fe6f81384fd3p-1},  // 131
    {0x1.7c7d7a833bec2p-1, -0x1.5698496e20bd8p-1},  // 132
    {0x1.7673fe0c86983p-1, -0x1.5d2ee398c9c2ap-1},  // 133
    {0x1.704d4e6a54d38p-1, -0x1.63aa430e07311p-1},  // 134
    {0x1.6a09e667f3bcdp-1, -0x1.6a09e667f3bccp-1},  // 135
    {0x1.63aa430e0730fp-1, -0x1.704d4e6a54d39p-1},  // 136
    {0x1.5d2ee398c9c2cp-1, -0x1.7673fe0c86982p-1},  // 137
    {0x1.5698496e20bd9p-1, -0x1.7c7d7a833bec0p-1},  // 138
    {0x1.4fe6f81384fd4p-1, -0x1.82694b4a11c37p-1},  // 139
    {0x1.491b7523c161ep-1, -0x1.8836fa2cf5038p-1},  // 140
    {0x1.4236484487abdp-1, -0x1.8de613515a328p-1},  // 141
    {0x1.3b37fb1bdc93ap-1, -0x1.9376253f463d1p-1},  // 142
    {0x1.342119455beb5p-1, -0x1.98e6c0ea27a15p-1},  // 143
    {0x1.2cf2304755a5fp-1, -0x1.9e3779b97f4a7p-1},  // 144
    {0x1.25abcf87c4977p-1, -0x1.a367e59158748p-1},  // 145
    {0x1.1e4e88411fd13p-1, -0x1.a8779cda8eea4p-1},  // 146
    {0x1.16daed770771fp-1, -0x1.ad663a8ae2fdbp-1},  // 147
    {0x1.0f5193eacdd2ap-1, -0x1.b2335c2cda945p-1},  // 148
    {0x1.07b3120fddf15p-1, -0x1.b6dea1e76eaddp-1},  // 149
    {0x1.fffffffffffffp-2, -0x1.bb67ae8584cabp-1},  // 150
    {0x1.f071eedefa0efp-2, -0x1.bfce277d339c6p-1},  // 151
    {0x1.e0bd274245077p-2, -0x1.c411b4f6d2708p-1},  // 152
    {0x1.d0e2e2b44de02p-2, -0x1.c83201d3d2c6cp-1},  // 153
    {0x1.c0e45dabe05c6p-2, -0x1.cc2ebbb5638cap-1},  // 154
    {0x1.b0c2d77379854p-2, -0x1.d0079302dd767p-1},  // 155
    {0x1.a07f921061ad5p-2, -0x1.d3bc3aeff7f94p-1},  // 156
    {0x1.901bd2298ffabp-2, -0x1.d74c6982c666fp-1},  // 157
    {0x1.7f98deee59685p-2, -0x1.dab7d7997cb57p-1},  // 158
    {0x1.6ef801fced33bp-2, -0x1.ddfe40effb805p-1},  // 159
    {0x1.5e3a8748a0bf8p-2, -0x1.e11f642522d1bp-1},  // 160
    {0x1.4d61bd000cddap-2, -0x1.e41b02bfeb4cbp-1},  // 161
    {0x1.3c6ef372fe951p-2, -0x1.e6f0e134454ffp-1},  // 162
    {0x1.2b637cf83d5c5p-2, -0x1.e9a0c6e7bdb20p-1},  // 163
    {0x1.1a40add328e2ap-2, -0x1.ec2a7e35e7b80p-1},  // 164
    {0x1.0907dc1930695p-2, -0x1.ee8dd4748bf14p-1},  // 165
    {0x1.ef74bf2e4b91dp-3, -0x1.f0ca99f79ba25p-1},  // 166
    {0x1.ccb3236cdc67cp-3, -0x1.f2e0a214e870ep-1},  // 167
    {0x1.a9cd9ac4258f5p-3, -0x1.f4cfc327a0080p-1},  // 168
    {0x1.86c6ddd766255p-3, -0x1.f697d6938b6c2p-1},  // 169
    {0x1.63a1a7e0b7387p-3, -0x1.f838b8c811c17p-1},  // 170
    {0x1.4060b67a85379p-3, -0x1.f9b24942fe45bp-1},  // 171
    {0x1.1d06c968d9e15p-3, -0x1.fb046a930947ap-1},  // 172
    {0x1.f32d44c4f62d8p-4, -0x1.fc2f025a23e8bp-1},  // 173
    {0x1.ac2609b3c577fp-4, -0x1.fd31f94f867c6p-1},  // 174
    {0x1.64fd6b8c28104p-4, -0x1.fe0d3b41815a2p-1},  // 175
    {0x1.1db8f6d6a5138p-4, -0x1.fec0b7170fff6p-1},  // 176
    {0x1.acbc748efc90ap-5, -0x1.ff4c5ed12e61dp-1},  // 177
    {0x1.1de58c9f7dc40p-5, -0x1.ffb0278bf0567p-1},  // 178
    {0x1.1df0b2b89dd09p-6, -0x1.ffec097f5af8ap-1},  // 179
    {0x1.1a62633145c07p-53, -0x1.0000000000000p+0},  // 180
    {-0x1.1df0b2b89dd42p-6, -0x1.ffec097f5af8ap-1},  // 181
    {-0x1.1de58c9f7dc1dp-5, -0x1.ffb0278bf0567p-1},  // 182
    {-0x1.acbc748efc8e7p-5, -0x1.ff4c5ed12e61dp-1},  // 183
    {-0x1.1db8f6d6a5126p-4, -0x1.fec0b7170fff6p-1},  // 184
    {-0x1.64fd6b8c280f2p-4, -0x1.fe0d3b41815a2p-1},  // 185
    {-0x1.ac2609b3c576ep-4, -0x1.fd31f94f867c6p-1},  // 186
    {-0x1.f32d44c4f62c7p-4, -0x1.fc2f025a23e8cp-1},  // 187
    {-0x1.1d06c968d9e1cp-3, -0x1.fb046a9309479p-1},  // 188
    {-0x1.4060b67a85370p-3, -0x1.f9b24942fe45cp-1},  // 189
    {-0x1.63a1a7e0b738ep-3, -0x1.f838b8c811c17p-1},  // 190
    {-0x1.86c6ddd76624cp-3, -0x1.f697d6938b6c2p-1},  // 191
    {-0x1.a9cd9ac4258fcp-3, -0x1.f4cfc327a007fp-1},  // 192
    {-0x1.ccb3236cdc674p-3, -0x1.f2e0a214e870fp-1},  // 193
    {-0x1.ef74bf2e4b915p-3, -0x1.f0ca99f79ba25p-1},  // 194
    {-0x1.0907dc1930691p-2, -0x1.ee8dd4748bf15p-1},  // 195
    {-0x1.1a40add328e26p-2, -0x1.ec2a7e35e7b80p-1},  // 196
    {-0x1.2b637cf83d5c8p-2, -0x1.e9a0c6e7bdb1fp-1},  // 197
    {-0x1.3c6ef372fe94dp-2, -0x1.e6f0e13445500p-1},  // 198
    {-0x1.4d61bd000cdddp-2, -0x1.e41b02bfeb4cap-1},  // 199
    {-0x1.5e3a8748a0bf4p-2, -0x1.e11f642522d1cp-1},  // 200
    {-0x1.6ef801fced33fp-2, -0x1.ddfe40effb805p-1},  // 201
    {-0x1.7f98deee59681p-2, -0x1.dab7d7997cb58p-1},  // 202
    {-0x1.901bd2298ffa7p-2, -0x1.d74c6982c666fp-1},  // 203
    {-0x1.a07f921061ad1p-2, -0x1.d3bc3aeff7f95p-1},  // 204
    {-0x1.b0c2d77379850p-2, -0x1.d0079302dd768p-1},  // 205
    {-0x1.c0e45dabe05c9p-2, -0x1.cc2ebbb5638c9p-1},  // 206
    {-0x1.d0e2e2b44ddffp-2, -0x1.c83201d3d2c6dp-1},  // 207
    {-0x1.e0bd27424507ap-2, -0x1.c411b4f6d2707p-1},  // 208
    {-0x1.f071eedefa0ebp-2, -0x1.bfce277d339c7p-1},  // 209
    {-0x1.0000000000001p-1, -0x1.bb67ae8584caap-1},  // 210
    {-0x1.07b3120fddf13p-1, -0x1.b6dea1e76eadep-1},  // 211
    {-0x1.0f5193eacdd29p-1, -0x1.b2335c2cda946p-1},  // 212
    {-0x1.16daed770771dp-1, -0x1.ad663a8ae2fdcp-1},  // 213
    {-0x1.1e4e88411fd11p-1, -0x1.a8779cda8eea6p-1},  // 214
    {-0x1.25abcf87c4979p-1, -0x1.a367e59158747p-1},  // 215
    {-0x1.2cf2304755a5dp-1, -0x1.9e3779b97f4a9p-1},  // 216
    {-0x1.342119455beb7p-1, -0x1.98e6c0ea27a14p-1},  // 217
    {-0x1.3b37fb1bdc938p-1, -0x1.9376253f463d2p-1},  // 218
    {-0x1.4236484487abfp-1, -0x1.8de613515a327p-1},  // 219
    {-0x1.491b7523c161cp-1, -0x1.8836fa2cf5039p-1},  // 220
    {-0x1.4fe6f81384fd2p-1, -0x1.82694b4a11c38p-1},  // 221
    {-0x1.5698496e20bd8p-1, -0x1.7c7d7a833bec2p-1},  // 222
    {-0x1.5d2ee398c9c2ap-1, -0x1.7673fe0c86983p-1},  // 223
    {-0x1.63aa430e07311p-1, -0x1.704d4e6a54d38p-1},  // 224
    {-0x1.6a09e667f3bccp-1, -0x1.6a09e667f3bcep-1},  // 225
    {-0x1.704d4e6a54d39p-1, -0x1.63aa430e07310p-1},  // 226
    {-0x1.7673fe0c86982p-1, -0x1.5d2ee398c9c2cp-1},  // 227
    {-0x1.7c7d7a833bec3p-1, -0x1.5698496e20bd7p-1},  // 228
    {-0x1.82694b4a11c37p-1, -0x1.4fe6f81384fd4p-1},  // 229
    {-0x1.8836fa2cf5038p-1, -0x1.491b7523c161ep-1},  // 230
    {-0x1.8de613515a325p-1, -0x1.4236484487ac1p-1},  // 231
    {-0x1.9376253f463d3p-1, -0x1.3b37fb1bdc937p-1},  // 232
    {-0x1.98e6c0ea27a14p-1, -0x1.342119455beb6p-1},  // 233
    {-0x1.9e3779b97f4a7p-1, -0x1.2cf2304755a5fp-1},  // 234
    {-0x1.a367e59158745p-1, -0x1.25abcf87c497bp-1},  // 235
    {-0x1.a8779cda8eea6p-1, -0x1.1e4e88411fd10p-1},  // 236
    {-0x1.ad663a8ae2fdcp-1, -0x1.16daed770771cp-1},  // 237
    {-0x1.b2335c2cda945p-1, -0x1.0f5193eacdd2bp-1},  // 238
    {-0x1.b6dea1e76eadcp-1, -0x1.07b3120fddf16p-1},  // 239
    {-0x1.bb67ae8584ca8p-1, -0x1.0000000000004p-1},  // 240
    {-0x1.bfce277d339c8p-1, -0x1.f071eedefa0e9p-2},  // 241
    {-0x1.c411b4f6d2708p-1, -0x1.e0bd274245078p-2},  // 242
    {-0x1.c83201d3d2c6cp-1, -0x1.d0e2e2b44de03p-2},  // 243
    {-0x1.cc2ebbb5638c8p-1, -0x1.c0e45dabe05cep-2},  // 244
    {-0x1.d0079302dd768p-1, -0x1.b0c2d7737984ep-2},  // 245
    {-0x1.d3bc3aeff7f96p-1, -0x1.a07f921061acfp-2},  // 246
    {-0x1.d74c6982c666ep-1, -0x1.901bd2298ffacp-2},  // 247
    {-0x1.dab7d7997cb57p-1, -0x1.7f98deee59686p-2},  // 248
    {-0x1.ddfe40effb804p-1, -0x1.6ef801fced344p-2},  // 249
    {-0x1.e11f642522d1cp-1, -0x1.5e3a8748a0bf2p-2},  // 250
    {-0x1.e41b02bfeb4cbp-1, -0x1.4d61bd000cddbp-2},  // 251
    {-0x1.e6f0e134454ffp-1, -0x1.3c6ef372fe952p-2},  // 252
    {-0x1.e9a0c6e7bdb1ep-1, -0x1.2b637cf83d5cep-2},  // 253
    {-0x1.ec2a7e35e7b81p-1, -0x1.1a40add328e24p-2},  // 254
    {-0x1.ee8dd4748bf15p-1, -0x1.0907dc193068ep-2},  // 255
    {-0x1.f0ca99f79ba25p-1, -0x1.ef74bf2e4b91fp-3},  // 256
    {-0x1.f2e0a214e870ep-1, -0x1.ccb3236cdc67ep-3},  // 257
    {-0x1.f4cfc327a007fp-1, -0x1.a9cd9ac425906p-3},  // 258
    {-0x1.f697d6938b6c2p-1, -0x1.86c6ddd766248p-3},  // 259
    {-0x1.f838b8c811c17p-1, -0x1.63a1a7e0b7389p-3},  // 260
    {-0x1.f9b24942fe45bp-1, -0x1.4060b67a8537bp-3},  // 261
    {-0x1.fb046a9309479p-1, -0x1.1d06c968d9e27p-3},  // 262
    {-0x1.fc2f025a23e8cp-1, -0x1.f32d44c4f62bdp-4},  // 263
    {-0x1.fd31f94f867c7p-1, -0x1.ac2609b3c5764p-4},  // 264
    {-0x1.fe0d3b41815a2p-1, -0x1.64fd6b8c28108p-4},  // 265
    {-0x1.fec0b7170fff6p-1, -0x1.1db8f6d6a513cp-4},  // 266
    {-0x1.ff4c5ed12e61dp-1, -0x1.acbc748efc952p-5},  // 267
    {-0x1.ffb0278bf0567p-1, -0x1.1de58c9f7dc09p-5},  // 268
    {-0x1.ffec097f5af8ap-1, -0x1.1df0b2b89dd1ap-6},  // 269
    {-0x1.0000000000000p+0, -0x1.a79394c9e8a0ap-53},  // 270
    {-0x1.ffec097f5af8ap-1, 0x1.1df0b2b89dcb0p-6},  // 271
    {-0x1.ffb0278bf0567p-1, 0x1.1de58c9f7dc54p-5},  // 272
    {-0x1.ff4c5ed12e61dp-1, 0x1.acbc748efc91ep-5},  // 273
    {-0x1.fec0b7170fff7p-1, 0x1.1db8f6d6a5122p-4},  // 274
    {-0x1.fe0d3b41815a2p-1, 0x1.64fd6b8c280eep-4},  // 275
    {-0x1.fd31f94f867c7p-1, 0x1.ac2609b3c5749p-4},  // 276
    {-0x1.fc2f025a23e8bp-1, 0x1.f32d44c4f62e2p-4},  // 277
    {-0x1.fb046a930947ap-1, 0x1.1d06c968d9e1ap-3},  // 278
    {-0x1.f9b24942fe45cp-1, 0x1.4060b67a8536ep-3},  // 279
    {-0x1.f838b8c811c18p-1, 0x1.63a1a7e0b737cp-3},  // 280
    {-0x1.f697d6938b6c1p-1, 0x1.86c6ddd76625ap-3},  // 281
    {-0x1.f4cfc327a007fp-1, 0x1.a9cd9ac4258f9p-3},  // 282
    {-0x1.f2e0a214e870fp-1, 0x1.ccb3236cdc672p-3},  // 283
    {-0x1.f0ca99f79ba26p-1, 0x1.ef74bf2e4b913p-3},  // 284
    {-0x1.ee8dd4748bf16p-1, 0x1.0907dc1930688p-2},  // 285
    {-0x1.ec2a7e35e7b7fp-1, 0x1.1a40add328e2dp-2},  // 286
    {-0x1.e9a0c6e7bdb1fp-1, 0x1.2b637cf83d5c7p-2},  // 287
    {-0x1.e6f0e13445500p-1, 0x1.3c6ef372fe94cp-2},  // 288
    {-0x1.e41b02bfeb4ccp-1, 0x1.4d61bd000cdd5p-2},  // 289
    {-0x1.e11f642522d1bp-1, 0x1.5e3a8748a0bfap-2},  // 290
    {-0x1.ddfe40effb805p-1, 0x1.6ef801fced33ep-2},  // 291
    {-0x1.dab7d7997cb58p-1, 0x1.7f98deee59680p-2},  // 292
    {-0x1.d74c6982c6670p-1, 0x1.901bd2298ffa6p-2},  // 293
    {-0x1.d3bc3aeff7f97p-1, 0x1.a07f921061ac9p-2},  // 294
    {-0x1.d0079302dd767p-1, 0x1.b0c2d77379856p-2},  // 295
    {-0x1.cc2ebbb5638cap-1, 0x1.c0e45dabe05c8p-2},  // 296
    {-0x1.c83201d3d2c6dp-1, 0x1.d0e2e2b44ddfep-2},  // 297
    {-0x1.c411b4f6d2709p-1, 0x1.e0bd274245072p-2},  // 298
    {-0x1.bfce277d339c5p-1, 0x1.f071eedefa0f1p-2},  // 299
    {-0x1.bb67ae8584caap-1, 0x1.0000000000001p-1},  // 300
    {-0x1.b6dea1e76eadep-1, 0x1.07b3120fddf13p-1},  // 301
    {-0x1.b2335c2cda947p-1, 0x1.0f5193eacdd28p-1},  // 302
    {-0x1.ad663a8ae2fdep-1, 0x1.16daed7707719p-1},  // 303
    {-0x1.a8779cda8eea4p-1, 0x1.1e4e88411fd14p-1},  // 304
    {-0x1.a367e59158747p-1, 0x1.25abcf87c4978p-1},  // 305
    {-0x1.9e3779b97f4a9p-1, 0x1.2cf2304755a5cp-1},  // 306
    {-0x1.98e6c0ea27a16p-1, 0x1.342119455beb3p-1},  // 307
    {-0x1.9376253f463d0p-1, 0x1.3b37fb1bdc93bp-1},  // 308
    {-0x1.8de613515a327p-1, 0x1.4236484487abep-1},  // 309
    {-0x1.8836fa2cf503ap-1, 0x1.491b7523c161cp-1},  // 310
    {-0x1.82694b4a11c39p-1, 0x1.4fe6f81384fd2p-1},  // 311
    {-0x1.7c7d7a833bec5p-1, 0x1.5698496e20bd4p-1},  // 312
    {-0x1.7673fe0c86981p-1, 0x1.5d2ee398c9c2cp-1},  // 313
    {-0x1.704d4e6a54d39p-1, 0x1.63aa430e07310p-1},  // 314
    {-0x1.6a09e667f3bcep-1, 0x1.6a09e667f3bcbp-1},  // 315
    {-0x1.63aa430e07313p-1, 0x1.704d4e6a54d36p-1},  // 316
    {-0x1.5d2ee398c9c29p-1, 0x1.7673fe0c86984p-1},  // 317
    {-0x1.5698496e20bd7p-1, 0x1.7c7d7a833bec2p-1},  // 318
    {-0x1.4fe6f81384fd5p-1, 0x1.82694b4a11c36p-1},  // 319
    {-0x1.491b7523c161fp-1, 0x1.8836fa2cf5037p-1},  // 320
    {-0x1.4236484487ac1p-1, 0x1.8de613515a325p-1},  // 321
    {-0x1.3b37fb1bdc938p-1, 0x1.9376253f463d2p-1},  // 322
    {-0x1.342119455beb6p-1, 0x1.98e6c0ea27a14p-1},  // 323
    {-0x1.2cf2304755a60p-1, 0x1.9e3779b97f4a7p-1},  // 324
    {-0x1.25abcf87c497cp-1, 0x1.a367e59158745p-1},  // 325
    {-0x1.1e4e88411fd10p-1, 0x1.a8779cda8eea6p-1},  // 326
    {-0x1.16daed770771cp-1, 0x1.ad663a8ae2fdcp-1},  // 327
    {-0x1.0f5193eacdd2bp-1, 0x1.b2335c2cda945p-1},  // 328
    {-0x1.07b3120fddf16p-1, 0x1.b6dea1e76eadcp-1},  // 329
    {-0x1.0000000000004p-1, 0x1.bb67ae8584ca8p-1},  // 330
    {-0x1.f071eedefa0eap-2, 0x1.bfce277d339c7p-1},  // 331
    {-0x1.e0bd274245079p-2, 0x1.c411b4f6d2707p-1},  // 332
    {-0x1.d0e2e2b44de04p-2, 0x1.c83201d3d2c6cp-1},  // 333
    {-0x1.c0e45dabe05cfp-2, 0x1.cc2ebbb5638c8p-1},  // 334
    {-0x1.b0c2d7737984fp-2, 0x1.d0079302dd768p-1},  // 335
    {-0x1.a07f921061ad0p-2, 0x1.d3bc3aeff7f96p-1},  // 336
    {-0x1.901bd2298ffadp-2, 0x1.d74c6982c666ep-1},  // 337
    {-0x1.7f98deee59687p-2, 0x1.dab7d7997cb57p-1},  // 338
    {-0x1.6ef801fced345p-2, 0x1.ddfe40effb803p-1},  // 339
    {-0x1.5e3a8748a0bf3p-2, 0x1.e11f642522d1cp-1},  // 340
    {-0x1.4d61bd000cddcp-2, 0x1.e41b02bfeb4cbp-1},  // 341
    {-0x1.3c6ef372fe953p-2, 0x1.e6f0e134454ffp-1},  // 342
    {-0x1.2b637cf83d5cfp-2, 0x1.e9a0c6e7bdb1ep-1},  // 343
    {-0x1.1a40add328e25p-2, 0x1.ec2a7e35e7b80p-1},  // 344
    {-0x1.0907dc193068fp-2, 0x1.ee8dd4748bf15p-1},  // 345
    {-0x1.ef74bf2e4b922p-3, 0x1.f0ca99f79ba25p-1},  // 346
    {-0x1.ccb3236cdc681p-3, 0x1.f2e0a214e870ep-1},  // 347
    {-0x1.a9cd9ac425909p-3, 0x1.f4cfc327a007fp-1},  // 348
    {-0x1.86c6ddd76624ap-3, 0x1.f697d6938b6c2p-1},  // 349
    {-0x1.63a1a7e0b738bp-3, 0x1.f838b8c811c17p-1},  // 350
    {-0x1.4060b67a8537dp-3, 0x1.f9b24942fe45bp-1},  // 351
    {-0x1.1d06c968d9e29p-3, 0x1.fb046a9309479p-1},  // 352
    {-0x1.f32d44c4f62c1p-4, 0x1.fc2f025a23e8cp-1},  // 353
    {-0x1.ac2609b3c5768p-4, 0x1.fd31f94f867c6p-1},  // 354
    {-0x1.64fd6b8c2810dp-4, 0x1.fe0d3b41815a2p-1},  // 355
    {-0x1.1db8f6d6a5140p-4, 0x1.fec0b7170fff6p-1},  // 356
    {-0x1.acbc748efc95bp-5, 0x1.ff4c5ed12e61dp-1},  // 357
    {-0x1.1de58c9f7dc12p-5, 0x1.ffb0278bf0567p-1},  // 358
    {-0x1.1df0b2b89dd2cp-6, 0x1.ffec097f5af8ap-1},  // 359
}};

// The table's row for a whole number of degrees 0..359, else null.
const TSineCosine* RowOf(double Degrees) {
  // The range is tested as "not inside", so NaN, for which both comparisons are false, also ends
  // with null; an infinity fails one of the two. Then std::trunc cuts off the fraction: 45.0
  // equals its own truncation and passes, while 45.5 becomes 45, differs and gets null. The
  // comparison is exact, without a tolerance, so 44.999 is not moved to row 45. Nor are 360 and -1
  // wrapped to 0 and 359; they get null. A debris heading is an int32_t and so already whole,
  // which leaves the range test as the only one that can turn it away.
  if (!(Degrees >= 0 && Degrees < 360) || Degrees != std::trunc(Degrees)) return nullptr;
  // The test above makes this index valid: operator[] does not check bounds, and converting NaN, a
  // negative whole number or a far too large double to size_t is undefined. What remains is a
  // whole number that converts exactly, so 90.0 gives index 90 and 359.0 the last row. -0.0 also
  // arrives here, since it compares equal to 0, and gets row 0. The pointer refers to a constant
  // that lives as long as the program, so the caller has nothing to release and may keep it; null
  // stays free to mean that no row fits.
  return &kHeadings[static_cast<size_t>(Degrees)];
}

}  // namespace

// Takes degrees, and answers a whole heading 0..359 from the table and any other angle from the
// library. It keeps no state and has no error result. RunDebris calls it once per motion step with
// D.Heading, an int32_t that converts to double exactly. For heading 90, Speed 12 and X 100, row
// 90 gives 1.0 and the new X is 112. A direct std::sin in a place whose result ends in stored,
// replayed positions would bypass the table and bring back the differences between systems.
double HeadingSine(double Degrees) {
  // The lookup takes the angle as passed, before any arithmetic. After the conversion to radians
  // it could not work: 90 degrees become about 1.5708, which is neither whole nor a row number.
  // HeadingCosine repeats the lookup for itself, at the cost of a few comparisons, so neither
  // function depends on the other having been called first, and a caller may ask for one value
  // alone.
  const TSineCosine* Row = RowOf(Degrees);
  // Without a row the angle goes to std::sin, which expects radians, hence the factor. It is the
  // same product that the table was worked out from, so 30.5 lands between rows 30 and 31 without
  // a jump. The last bits are those of the platform's library here, so equal results on both
  // systems are assured only for whole headings 0..359. A full turn is not folded back: 360 gives
  // about -2.4e-16 where row 0 holds 0, and -90 is worked out by the library and not read from row
  // 270.
  return Row ? Row->Sine : std::sin(Degrees * kDegToRad);
}

// The counterpart of HeadingSine on the other column. Both rely on RowOf, so X and Y of one step
// come from the same source, table or library. It cannot be replaced by the sine 90 degrees
// further on: the cosine in row 60 is just above one half, the sine in row 150 just below it. For
// heading 180, Speed 12 and Y 100 the cosine is -1, which gives 88, and RunDebris then adds its
// fall of 10 to reach 98: a piece flying straight up climbs only 2 pixels per step.
double HeadingCosine(double Degrees) {
  // Must accept exactly the headings that HeadingSine accepts, so a change to the range belongs in
  // RowOf and not here. The row's last bits matter for negative steps too, because Trunc cuts
  // towards zero: at heading 120 the cosine is -(0.5 - 2^-52), so with Speed 2 and Y 0 the product
  // lies just short of -1 and is cut to 0. The fall then makes it 10, where an exact -0.5 would
  // give -1 and then 9.
  const TSineCosine* Row = RowOf(Degrees);
  // The choice tests the pointer and not the value, since a cosine next to zero, as in row 90, is
  // a proper result and no sign of a missing row. An angle outside the table still gets its true
  // cosine: -45 gives about 0.7071, the same direction as row 315, though perhaps with other last
  // bits. NaN comes back as NaN, because RowOf refuses it and std::cos passes it on, and an
  // infinity gives NaN too. A caller that truncates the result to an integer, as RunDebris does,
  // must therefore pass a finite angle.
  return Row ? Row->Cosine : std::cos(Degrees * kDegToRad);
}

}  // namespace korvala
