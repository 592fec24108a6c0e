// The psr page as varnesk-cli has it, with one check more for the test program varnesk-cli-note:
// a note, a level that no check of the shipped pages has, so that the tests can run --passing
// and --strict over designs on which a note fires.

#define psrPage psrPageAsShipped
#include "flyback/pagepsr.cpp"
#undef psrPage

namespace varnesk {

const PageSpec& psrPage() {
    static const PageSpec page = [] {
        PageSpec p = makePsr();
        p.checks.push_back(check(
            "vo-note", CheckLevel::note, {"Vo"}, {}, []<class X>(X Vo) { return Vo >= 20; },
            "the output voltage Vo is {Vo} V, at or above 20 V", "nothing to change",
            "a check of the test program only"));
        p.finish();
        return p;
    }();
    return page;
}

} // namespace varnesk
