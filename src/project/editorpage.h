#pragma once

namespace gd {

// The pages of the editor, by position. The active page is the kind of saver
// that previews and builds act on; the music page is no kind. The settings
// file stores the kind as the page's position + 1 ("1" to "4").
enum class EditorPage { SlideShow = 0, Scene3D = 1, FlashMovie = 2, VideoMovie = 3, Music = 4 };

} // namespace gd
