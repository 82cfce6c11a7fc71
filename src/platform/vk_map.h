// SDL keys to virtual-key codes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>

struct VkScancode {
  uint32_t vk;
  SDL_Scancode scancode;
};

// The virtual-key code of a key, or 0 for keys the game has no code for.
// Letters and digits follow the keyboard layout (the SDL keycode); the
// numeric keypad keeps its own codes, so its digits, plus and minus are never
// mistaken for the main-row keys.
uint32_t VkFromSdl(SDL_Keycode key, SDL_Scancode scancode);

// Physical keys by code, for reading the live keyboard state.
std::span<const VkScancode> VkScancodeTable();
