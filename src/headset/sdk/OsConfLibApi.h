#pragma once

// The entry points of the headset's audio configuration library, shared by
// the program (which loads the library at run time) and the library itself.
// Plain C so that any component that honours these calls can stand in.

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// One playback or recording device as the library lists it (16 bytes).
typedef struct OsConfDevice
{
    uint32_t id;    // the library's identifier of the device
    uint32_t type;  // the library's device type
    uint32_t flow;  // 0 playback, 1 recording
    uint32_t state; // 1 present
} OsConfDevice;

enum {
    kOsConfFlowPlayback = 0,
    kOsConfFlowRecording = 1,
    kOsConfStatePresent = 1,
    kOsConfRead = 0,
    kOsConfWrite = 1,
    kOsConfValueBufferSize = 1024
};

// Value buffers are 1024 bytes and belong to the caller. A write puts a
// 32-bit integer or a 32-bit float at the start of the first buffer; a read
// returns decimal text there. The second buffer (when given) starts with a
// 32-bit channel number: -1 every channel, 0 or 1 one channel.
typedef int (*OsConfLibInitFn)(void);
typedef int (*OsConfLibUnInitFn)(void);
typedef int (*OsCreateDeviceListFn)(void);
typedef int (*OsGetDeviceCountFn)(int flow, uint32_t *count);
typedef int (*OsGetDeviceByIdFn)(int flow, uint32_t index, OsConfDevice *device);
// name: the property name in UTF-16, 0-terminated. 0 = success.
typedef int (*OsPropertyControlFn)(OsConfDevice device, const char16_t *name, void **value,
                                   void **second, int direction);

int ConfLibInit(void);
int ConfLibUnInit(void);
int CreateDeviceList(void);
int GetDeviceCount(int flow, uint32_t *count);
int GetDeviceById(int flow, uint32_t index, OsConfDevice *device);
int PropertyControl(OsConfDevice device, const char16_t *name, void **value, void **second,
                    int direction);
// Present for callers that expect them; the program never calls them.
int RegisterCallbackFunction(void *callback, void *context);
int ShowAsioPanel(void);
int PlayTestSound(void);
int StopTestSound(void);
int CloseTestSound(void);

#ifdef __cplusplus
}
#endif
