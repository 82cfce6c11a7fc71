// The product's name, version and build: the one place they are written.
#pragma once

inline constexpr const wchar_t* kProductTitle = L"Corvanel";
inline constexpr float kProductVersion = 1.14f;
inline constexpr int kProductBuild = 500;
