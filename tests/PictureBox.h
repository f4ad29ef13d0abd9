// The window's surfaces as start-up hands them to the painter, for fixtures that draw.
#pragma once

#include <array>

#include "flow/FormMain.h"
#include "host/Surface.h"

inline std::array<Surface*, 10> PictureBox(FormMain& form) {
    std::array<Surface*, 10> surfaces{};
    form.SetPictureBox(surfaces);
    return surfaces;
}
