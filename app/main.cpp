// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Application.h"
#include "StartUp.h"

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    return RunProgram();
}
