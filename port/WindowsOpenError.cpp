#include "OpenFailure.h"

#include <windows.h>

TOpenFailure ClassifyOpenError(int error, const std::string& device)
{
    TOpenFailure failure;
    failure.Device = device;
    failure.Error = error;
    switch (DWORD(error)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT:
        failure.Reason = TOpenFailureReason::NoSuchDevice;
        break;
    // Windows refuses a COM port that another program holds with "access denied"; a
    // share-mode conflict says the same more plainly. The holder goes unnamed: Windows
    // has no public way to tell which process holds a device.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
        failure.Reason = TOpenFailureReason::InUse;
        break;
    default:
        failure.Reason = TOpenFailureReason::Other;
        break;
    }
    return failure;
}

std::string SystemErrorText(int error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        DWORD(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text ? text : L"", length);
    LocalFree(text);
    // The system's sentence ends with a full stop and a line end; the caller adds its own.
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.' || wide.back() == L' '))
        wide.pop_back();
    if (wide.empty())
        return "błąd " + std::to_string(error);
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}
