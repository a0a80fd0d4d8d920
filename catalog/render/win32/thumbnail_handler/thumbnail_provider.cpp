#include "thumbnail_provider.h"

#include <propsys.h>
#include <stdlib.h>
#include <thumbcache.h>

#include <new>

#include "design/frame.h"
#include "thumbnail_handler/thumbnail_picture.h"

namespace {

LONG liveObjects = 0;
LONG serverLocks = 0;

// What a reader's result code becomes for the shell: damaged or unreadable input is invalid
// data, short memory is short memory.
HRESULT HresultOfResult(int32_t result) {
    switch (result) {
    case ResultOk:
        return S_OK;
    case ResultNoMemory:
        return E_OUTOFMEMORY;
    case ResultUnknownFileType:
        return E_FAIL;
    default:
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    }
}

const HRESULT InputTooLarge = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);

// Reads the stream from its position to its end into a new block (release with free), at most
// MaxThumbnailInputBytes: a stream that says it is larger, or goes on past that, is refused.
HRESULT ReadWholeStream(IStream* stream, uint8_t** bytes, size_t* count) {
    STATSTG status = {};
    size_t room = 64 * 1024;
    if (SUCCEEDED(stream->Stat(&status, STATFLAG_NONAME))) {
        if (status.cbSize.QuadPart > MaxThumbnailInputBytes) return InputTooLarge;
        if (status.cbSize.QuadPart > 0) room = size_t(status.cbSize.QuadPart) + 1;
    }
    uint8_t* block = static_cast<uint8_t*>(malloc(room));
    if (block == nullptr) return E_OUTOFMEMORY;
    size_t done = 0;
    for (;;) {
        if (done == room) {
            if (room > MaxThumbnailInputBytes) {
                free(block);
                return InputTooLarge;
            }
            size_t grown = room * 2 < MaxThumbnailInputBytes + 1 ? room * 2 : MaxThumbnailInputBytes + 1;
            uint8_t* larger = static_cast<uint8_t*>(realloc(block, grown));
            if (larger == nullptr) {
                free(block);
                return E_OUTOFMEMORY;
            }
            block = larger;
            room = grown;
        }
        ULONG want = room - done > 0x100000 ? 0x100000 : ULONG(room - done), got = 0;
        HRESULT read = stream->Read(block + done, want, &got);
        if (FAILED(read)) {
            free(block);
            return read;
        }
        if (got > want) got = want; // a stream that claims more than it was asked for
        done += got;
        if (got == 0) break;
    }
    if (done > MaxThumbnailInputBytes) {
        free(block);
        return InputTooLarge;
    }
    if (done == 0) {
        free(block);
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    }
    *bytes = block;
    *count = done;
    return S_OK;
}

class ThumbnailProvider : public IThumbnailProvider, public IInitializeWithStream {
  public:
    explicit ThumbnailProvider(FileTypeId type) : type_(type) { InterlockedIncrement(&liveObjects); }
    virtual ~ThumbnailProvider() {
        FreeThumbnailObject(&object_);
        InterlockedDecrement(&liveObjects);
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(IThumbnailProvider)))
            *out = static_cast<IThumbnailProvider*>(this);
        else if (IsEqualIID(iid, __uuidof(IInitializeWithStream)))
            *out = static_cast<IInitializeWithStream*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return ULONG(left);
    }

    // Reads the design once; GetThumbnail only draws it.
    STDMETHODIMP Initialize(IStream* stream, DWORD) override {
        if (stream == nullptr) return E_INVALIDARG;
        if (initialised_) return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
        uint8_t* bytes = nullptr;
        size_t count = 0;
        HRESULT read = ReadWholeStream(stream, &bytes, &count);
        if (FAILED(read)) return read;
        HRESULT loaded = HresultOfResult(ReadThumbnailObject(type_, bytes, count, &object_));
        if (SUCCEEDED(loaded)) initialised_ = true;
        return loaded;
    }

    STDMETHODIMP GetThumbnail(UINT side, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) override {
        if (bitmap == nullptr || alpha == nullptr) return E_POINTER;
        *bitmap = nullptr;
        *alpha = WTSAT_UNKNOWN;
        if (!initialised_) return E_UNEXPECTED;
        if (side == 0) return E_INVALIDARG;
        HBITMAP drawn = DrawThumbnail(object_, side > UINT(MaxThumbnailSide) ? MaxThumbnailSide : int32_t(side));
        if (drawn == nullptr) return E_FAIL;
        *bitmap = drawn;
        *alpha = WTSAT_RGB; // every pixel is opaque
        return S_OK;
    }

  private:
    LONG references_ = 1;
    FileTypeId type_;
    ThumbnailObject object_;
    bool initialised_ = false;
};

class HandlerFactory : public IClassFactory {
  public:
    explicit HandlerFactory(const HandlerClass* handlerClass) : class_(handlerClass) {
        InterlockedIncrement(&liveObjects);
    }
    virtual ~HandlerFactory() { InterlockedDecrement(&liveObjects); }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return ULONG(left);
    }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        ThumbnailProvider* provider = new (std::nothrow) ThumbnailProvider(class_->type);
        if (provider == nullptr) return E_OUTOFMEMORY;
        HRESULT asked = provider->QueryInterface(iid, out);
        provider->Release();
        return asked;
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock)
            InterlockedIncrement(&serverLocks);
        else
            InterlockedDecrement(&serverLocks);
        return S_OK;
    }

  private:
    LONG references_ = 1;
    const HandlerClass* class_;
};

} // namespace

IClassFactory* NewHandlerFactory(const HandlerClass* handlerClass) {
    return new (std::nothrow) HandlerFactory(handlerClass);
}

bool ServerInUse() { return liveObjects > 0 || serverLocks > 0; }
