// A minimal COM: interface identifiers, the counted base interface, process-wide initialisation
// and the creation of the one class the host offers, the shell link (host/shelllink.h).
#pragma once

#include <array>
#include <cstdint>

namespace host::com {

using HResult = std::int32_t;

inline constexpr HResult S_Ok = 0;
inline constexpr HResult S_False = 1;
inline constexpr HResult E_NoInterface = static_cast<HResult>(0x80004002u);
inline constexpr HResult E_Pointer = static_cast<HResult>(0x80004003u);
inline constexpr HResult E_InvalidArg = static_cast<HResult>(0x80070057u);
inline constexpr HResult E_OutOfMemory = static_cast<HResult>(0x8007000Eu);
inline constexpr HResult Class_E_NoAggregation = static_cast<HResult>(0x80040110u);
inline constexpr HResult RegDb_E_ClassNotReg = static_cast<HResult>(0x80040154u);
inline constexpr HResult Co_E_NotInitialized = static_cast<HResult>(0x800401F0u);

inline constexpr bool succeeded(HResult result) { return result >= 0; }
inline constexpr bool failed(HResult result) { return result < 0; }
// The result for a Windows error code (0 stays success).
inline constexpr HResult hresultFromWin32(std::uint32_t code) {
  return code == 0 ? S_Ok : static_cast<HResult>(0x80070000u | (code & 0xFFFFu));
}

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};
  bool operator==(const Guid& other) const = default;
};

inline constexpr Guid IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid IID_IPersistFile{0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid IID_IShellLinkW{0x000214F9, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid CLSID_ShellLink{0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Class contexts.
inline constexpr std::uint32_t ClsCtxInprocServer = 1;
// Concurrency models of coInitializeEx.
inline constexpr std::uint32_t CoInitApartmentThreaded = 2;

// Every interface: reference counting and the query for the object's other interfaces. An
// object deletes itself when its last reference is released.
class IUnknown {
 public:
  // Writes the interface (with a reference added) or null (E_NoInterface).
  virtual HResult queryInterface(const Guid& interfaceId, void** object) = 0;
  virtual std::uint32_t addRef() = 0;
  virtual std::uint32_t release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

// CoInitializeEx and CoUninitialize, for the whole process: S_Ok for the first initialisation,
// S_False when COM is already initialised; every call counts.
HResult coInitializeEx(void* reserved, std::uint32_t concurrencyModel);
void coUninitialize();
// How often each was called since the process started.
std::uint32_t initializeCalls();
std::uint32_t uninitializeCalls();

// CoCreateInstance: the object of the class as the interface, null on failure. Fails without
// COM initialised (Co_E_NotInitialized), with an outer object (Class_E_NoAggregation), and for
// any class but the in-process shell link (RegDb_E_ClassNotReg).
HResult coCreateInstance(const Guid& classId, IUnknown* outer, std::uint32_t classContext, const Guid& interfaceId,
                         void** object);

// Makes every creation fail with `result` until it is set back to S_Ok (for tests of the
// failure paths).
void setCreateInstanceFailure(HResult result);

}  // namespace host::com
