// Placeholder until this unit is written.
#include "platform/graph.h"

// Drawing calls here have no effect, and queries answer zero or false. Arguments passed by
// reference keep the caller's values, and GetImage leaves its buffer untouched. As GetMaxX returns
// 0 and not 319, MouseRead in mouse.cpp does not halve the x it reports.
int16_t RegisterBGIdriver(const void* driver) { return {}; }
void DetectGraph(int16_t& driver, int16_t& mode) {}
void InitGraph(int16_t& driver, int16_t& mode, const std::string& path) {}
int16_t GraphResult() { return {}; }
void CloseGraph() {}
bool GraphicsActive() { return {}; }
int16_t GetMaxX() { return {}; }
void SetColor(uint8_t colour) {}
void SetFillStyle(uint8_t pattern, uint8_t colour) {}
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {}
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {}
void OutTextXY(int16_t x, int16_t y, const std::string& text) {}
uint8_t GetPixel(int16_t x, int16_t y) { return {}; }
void PutPixel(int16_t x, int16_t y, uint8_t colour) {}
uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return {}; }
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer) {}
void PutImage(int16_t x, int16_t y, const void* buffer, int16_t operation) {}
