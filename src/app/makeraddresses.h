#pragma once

namespace gd::MakerAddresses {

// The maker's pages, opened from the Help menu. Kept here so there is one
// place to change them.
inline constexpr char SupportPage[] = "https://glimmerdeck.org/support";
inline constexpr char HomePage[] = "https://glimmerdeck.org/";
inline constexpr char OnlineTutorial[] = "https://glimmerdeck.org/tutorial";

} // namespace gd::MakerAddresses
