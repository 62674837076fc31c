#pragma once
// Makes the practice range's components and button actions known to scene files.
void InstallPractice();
