#pragma once

namespace quillwork {

class SimilarityIndexController;

// The launch work of the memory: loads the memory file in the background and logs the outcome. Returns at once.
void loadMemoryAtLaunch(SimilarityIndexController& memory);

} // namespace quillwork
