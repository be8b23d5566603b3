// Graphics library operations (the BGI subset the editor uses), drawing into the emulated VGA memory.
#pragma once
#include <cstdint>
#include <string>

// The standard palette's colours, as the graphics library numbers them.
enum Colour : uint8_t {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGrey = 7,
    DarkGrey = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};

constexpr int16_t VgaDriver = 9;   // driver number of a VGA adapter
constexpr int16_t VgaHi = 2;       // mode: 640 x 480, 16 colours
constexpr int16_t GrOk = 0;        // result codes of GraphResult
constexpr int16_t GrNotDetected = -2;
constexpr int16_t GrInvalidDriver = -4;
constexpr int16_t GrInvalidMode = -10;
constexpr int16_t GrError = -11;
constexpr int16_t DetectDriver = 0;   // driver number asking InitGraph to detect the adapter
constexpr uint8_t EmptyFill = 0;      // fill pattern: the background colour 0
constexpr uint8_t SolidFill = 1;      // fill pattern: solid in the fill colour
constexpr int16_t CopyPut = 0;        // PutImage operations
constexpr int16_t XorPut = 1;
constexpr int16_t OrPut = 2;
constexpr int16_t AndPut = 3;
constexpr int16_t NotPut = 4;

// The display driver image that RegisterBGIdriver takes; it describes this host's display.
extern const uint8_t EgaVgaDriver[];

int16_t RegisterBGIdriver(const void* driver);
void DetectGraph(int16_t& driver, int16_t& mode);
void InitGraph(int16_t& driver, int16_t& mode, const std::string& path);
int16_t GraphResult();
void CloseGraph();
bool GraphicsActive();
// The library as a program starts with it: out of graphics mode, no failure waiting, the drawing
// defaults (for a run of the program that starts after another one left graphics mode on).
void ResetGraphics();
int16_t GetMaxX();
void SetColor(uint8_t colour);
void SetFillStyle(uint8_t pattern, uint8_t colour);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void OutTextXY(int16_t x, int16_t y, const std::string& text);
uint8_t GetPixel(int16_t x, int16_t y);
void PutPixel(int16_t x, int16_t y, uint8_t colour);
uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer);
void PutImage(int16_t x, int16_t y, const void* buffer, int16_t operation);
