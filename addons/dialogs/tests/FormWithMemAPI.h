#pragma once
// A dialog form whose memory API is the test's, as its adapter supplies the editor's.

class IMemAPI;

template <class Form>
class WithMemAPI : public Form {
public:
    explicit WithMemAPI(IMemAPI* memAPI) : memAPI_(memAPI) {}
    IMemAPI* memapi() const override { return memAPI_; }

private:
    IMemAPI* memAPI_;
};
