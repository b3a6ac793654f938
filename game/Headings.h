// The direction of a heading in degrees, the same to the last bit on every system for
// the whole degrees 0..359 that debris flies along; any other value (only a damaged
// state could hold one) takes the C library's sine and cosine.
#pragma once

namespace korvala {

double HeadingSine(double Degrees);
double HeadingCosine(double Degrees);

}  // namespace korvala
