#include "platform/Wic.h"

#include <wincodec.h>

#include <cstring>
#include <memory>
#include <optional>

#include "platform/Com.h"
#include "platform/image/frame_decoder.h"

namespace lf {

namespace {

// Not in the factory's header everywhere: "no decoder takes this data".
constexpr HRESULT kNoDecoder = HRESULT(0x88982F50);  // WINCODEC_ERR_COMPONENTNOTFOUND
constexpr HRESULT kBadImage = HRESULT(0x88982F60);   // WINCODEC_ERR_BADIMAGE

HRESULT MakeFactory(ComPtr<IWICImagingFactory>& factory) {
    return CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                            IID_IWICImagingFactory, factory.PutVoid());
}

// Formats without colour or transparency: they decode to 8-bit grey.
bool IsGrey(const WICPixelFormatGUID& f) {
    const GUID* greys[] = {&GUID_WICPixelFormatBlackWhite, &GUID_WICPixelFormat2bppGray,
                           &GUID_WICPixelFormat4bppGray,   &GUID_WICPixelFormat8bppGray,
                           &GUID_WICPixelFormat16bppGray};
    for (const GUID* g : greys)
        if (IsEqualGUID(f, *g)) return true;
    return false;
}

// The photo's orientation as WIC's metadata gives it. The property's name
// is what Windows answers for every format; older readers (Wine's) know
// only the paths of the Exif tag in a JPEG-like and a TIFF-like container.
int OrientationOf(IWICBitmapFrameDecode* frame) {
    ComPtr<IWICMetadataQueryReader> query;
    if (FAILED(frame->GetMetadataQueryReader(query.Put())) || !query) return 1;
    const wchar_t* names[] = {L"System.Photo.Orientation", L"/app1/ifd/{ushort=274}",
                              L"/ifd/{ushort=274}"};
    for (const wchar_t* name : names) {
        PROPVARIANT value;
        PropVariantInit(&value);
        int orientation = 0;
        if (SUCCEEDED(query->GetMetadataByName(name, &value)) && value.vt == VT_UI2)
            orientation = value.uiVal;
        PropVariantClear(&value);
        if (orientation >= 1 && orientation <= 8) return orientation;
    }
    return 1;
}

// When the photo was taken, as WIC's metadata gives it. Windows answers the
// property (a UTC time made from the Exif text, shown in local time as
// Explorer shows it); Wine's readers know only the Exif tags' paths, whose
// text is the camera's local time: DateTimeOriginal, then IFD0's DateTime.
std::optional<PhotoDate> DateTakenOf(IWICBitmapFrameDecode* frame) {
    ComPtr<IWICMetadataQueryReader> query;
    if (FAILED(frame->GetMetadataQueryReader(query.Put())) || !query) return std::nullopt;
    std::optional<PhotoDate> taken;
    PROPVARIANT value;
    PropVariantInit(&value);
    if (SUCCEEDED(query->GetMetadataByName(L"System.Photo.DateTaken", &value)) &&
        value.vt == VT_FILETIME) {
        SYSTEMTIME utc{}, local{};
        if (FileTimeToSystemTime(&value.filetime, &utc) &&
            SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
            taken = MakePhotoDate(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute);
    }
    PropVariantClear(&value);
    const wchar_t* paths[] = {L"/app1/ifd/exif/{ushort=36867}", L"/ifd/exif/{ushort=36867}",
                              L"/app1/ifd/{ushort=306}", L"/ifd/{ushort=306}"};
    for (const wchar_t* path : paths) {
        if (taken) break;
        PropVariantInit(&value);
        if (SUCCEEDED(query->GetMetadataByName(path, &value)) && value.vt == VT_LPSTR && value.pszVal)
            taken = ParseExifDate(value.pszVal, std::strlen(value.pszVal));
        PropVariantClear(&value);
    }
    return taken;
}

// The frame a photo shows: the first page or picture, but of an icon's
// sizes the largest (the first is often the smallest), chosen from the
// directory's sizes: each frame asked of the decoder is decoded whole.
UINT FrameToShow(IWICBitmapDecoder* decoder, const std::vector<unsigned char>& bytes) {
    GUID container{};
    UINT count = 0;
    if (FAILED(decoder->GetContainerFormat(&container)) ||
        !IsEqualGUID(container, GUID_ContainerFormatIco) || FAILED(decoder->GetFrameCount(&count)))
        return 0;
    int best = IconEntryToShow(bytes.data(), bytes.size());
    return best > 0 && UINT(best) < count ? UINT(best) : 0;
}

// The shown frame of a file in memory, converted to premultiplied B,G,R,A
// as rows are asked for. The members go in reverse order: the converter
// before the frame, the decoder before its stream, the bytes last.
class WicFrame : public FrameDecoder {
public:
    HRESULT Open(const PhotoBytes& bytes) {
        bytes_ = bytes;
        HRESULT hr = MakeFactory(factory_);
        if (SUCCEEDED(hr)) hr = factory_->CreateStream(stream_.Put());
        if (SUCCEEDED(hr))
            hr = stream_->InitializeFromMemory(const_cast<BYTE*>(bytes_->data()),
                                               static_cast<DWORD>(bytes_->size()));
        if (SUCCEEDED(hr))
            hr = factory_->CreateDecoderFromStream(stream_.get(), nullptr,
                                                   WICDecodeMetadataCacheOnDemand, decoder_.Put());
        if (SUCCEEDED(hr)) hr = decoder_->GetFrame(FrameToShow(decoder_.get(), *bytes_), frame_.Put());
        UINT width = 0, height = 0;
        if (SUCCEEDED(hr)) hr = frame_->GetSize(&width, &height);
        if (SUCCEEDED(hr) && (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF))
            hr = kBadImage;
        WICPixelFormatGUID format{};
        if (SUCCEEDED(hr)) hr = frame_->GetPixelFormat(&format);
        if (SUCCEEDED(hr)) hr = factory_->CreateFormatConverter(converter_.Put());
        if (SUCCEEDED(hr))
            hr = converter_->Initialize(frame_.get(), GUID_WICPixelFormat32bppPBGRA,
                                        WICBitmapDitherTypeNone, nullptr, 0.0,
                                        WICBitmapPaletteTypeCustom);
        if (FAILED(hr)) return hr;
        info_.width = int(width);
        info_.height = int(height);
        info_.grey = IsGrey(format);
        info_.orientation = OrientationOf(frame_.get());
        info_.taken = DateTakenOf(frame_.get());
        return S_OK;
    }

    FrameInfo Info() const override { return info_; }

    std::uint32_t CopyRows(int y0, int count, unsigned char* out, std::size_t stride) override {
        WICRect rect{0, y0, info_.width, count};
        HRESULT hr = converter_->CopyPixels(&rect, UINT(stride), UINT(stride * std::size_t(count)), out);
        return SUCCEEDED(hr) ? 0 : std::uint32_t(hr);
    }

private:
    PhotoBytes bytes_;
    ComPtr<IWICImagingFactory> factory_;
    ComPtr<IWICStream> stream_;
    ComPtr<IWICBitmapDecoder> decoder_;
    ComPtr<IWICBitmapFrameDecode> frame_;
    ComPtr<IWICFormatConverter> converter_;
    FrameInfo info_;
};

std::unique_ptr<FrameDecoder> OpenWicFrame(const PhotoBytes& bytes, std::uint32_t* code) {
    *code = std::uint32_t(kNoDecoder);
    if (!bytes || bytes->empty() || bytes->size() > 0xFFFFFFFFu) return nullptr;
    auto frame = std::make_unique<WicFrame>();
    HRESULT hr = frame->Open(bytes);
    if (FAILED(hr)) {
        *code = std::uint32_t(hr);
        return nullptr;
    }
    return frame;
}

}  // namespace

void UseWicDecoders() { SetFrameOpener(OpenWicFrame); }

std::vector<std::string> WicDecoderExtensions() {
    std::vector<std::string> lists;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IEnumUnknown> decoders;
    if (FAILED(MakeFactory(factory)) ||
        FAILED(factory->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault,
                                                  decoders.Put())))
        return lists;
    for (;;) {
        ComPtr<IUnknown> item;
        ULONG fetched = 0;
        if (decoders->Next(1, item.Put(), &fetched) != S_OK || fetched != 1) break;
        ComPtr<IWICBitmapDecoderInfo> info;
        if (FAILED(item->QueryInterface(IID_IWICBitmapDecoderInfo, info.PutVoid()))) continue;
        UINT length = 0;
        if (FAILED(info->GetFileExtensions(0, nullptr, &length)) || length == 0) continue;
        std::wstring text(length, L'\0');
        if (FAILED(info->GetFileExtensions(length, &text[0], &length))) continue;
        text.resize(wcsnlen(text.c_str(), text.size()));
        lists.push_back(Narrow(text));
    }
    return lists;
}

}  // namespace lf
