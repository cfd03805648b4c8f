// Which form of the inner loops runs: chosen once at start from what the
// processor offers, or named by QUILLON_CODEC_FORM.
#include "codec_forms.h"

#include <cstdlib>
#include <cstring>

#include "codec_form_loops.h"

// The spellings here are also what ChooseCodecForm compares with, exactly and case included, so
// changing one changes what QUILLON_CODEC_FORM accepts.
const char* CodecFormName(CodecForm form) {
    switch (form) {
        case CodecForm::Avx2:
            return "avx2";
        case CodecForm::Avx512Vbmi:
            return "avx512vbmi";
        case CodecForm::Avx512Vbmi2:
            return "avx512vbmi2";
        case CodecForm::Plain:
            break;
    }
    return "plain";
}

bool ProcessorRunsForm(CodecForm form) {
    switch (form) {
        case CodecForm::Avx2:
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
            // The initializer of formInUse gets here during static initialization, so the
            // processor data is set up before it is asked; repeating the call does no harm.
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
            return false;
#endif
        case CodecForm::Avx512Vbmi:
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
            // The library's test also asks the system (XGETBV) whether it
            // saves the vector registers this form uses.
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                   __builtin_cpu_supports("popcnt");
#else
            return false;
#endif
        // The nested call covers the VBMI form's features and sets up the processor data, so only
        // the two additions are tested here.
        case CodecForm::Avx512Vbmi2:
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
            // BMI1's and-not keeps the token starts in general registers; every
            // processor with AVX-512 has it.
            return ProcessorRunsForm(CodecForm::Avx512Vbmi) && __builtin_cpu_supports("avx512vbmi2") &&
                   __builtin_cpu_supports("bmi");
#else
            return false;
#endif
        case CodecForm::Plain:
            break;
    }
    return true;
}

// Does not ask whether the processor runs the form; callers must know that, or the loops may stop
// on an illegal instruction.
const CodecLoops& LoopsOf(CodecForm form) {
    switch (form) {
        case CodecForm::Avx2:
            return AVX2_LOOPS;
        case CodecForm::Avx512Vbmi:
            return AVX512_VBMI_LOOPS;
        case CodecForm::Avx512Vbmi2:
            return AVX512_VBMI2_LOOPS;
        case CodecForm::Plain:
            break;
    }
    return PLAIN_LOOPS;
}

CodecForm ChooseCodecForm(const char* named) {
    // A null name skips this search; an unknown name, or a form the processor lacks, falls through
    // to the next one.
    for (int f = 0; named != nullptr && f < CODEC_FORM_COUNT; ++f) {
        const auto form = static_cast<CodecForm>(f);
        if (std::strcmp(named, CodecFormName(form)) == 0 && ProcessorRunsForm(form)) return form;
    }
    // Tries 3, 2, then 1: with VBMI but no VBMI2, 3 is refused and 2 returned.
    for (int f = CODEC_FORM_COUNT - 1; f > 0; --f) {
        if (ProcessorRunsForm(static_cast<CodecForm>(f))) return static_cast<CodecForm>(f);
    }
    return CodecForm::Plain;
}

namespace {

CodecForm formInUse = ChooseCodecForm(std::getenv("QUILLON_CODEC_FORM"));
// Declared after formInUse because initialization follows that order. Until then the pointer is
// null, so other files' static initializers must not call LoopsInUse.
const CodecLoops* loopsInUse = &LoopsOf(formInUse);

}  // namespace

CodecForm CodecFormInUse() { return formInUse; }
const CodecLoops& LoopsInUse() { return *loopsInUse; }

// Sets both variables together, without a lock. DecodeBlock fetches the loops anew for each block.
void UseCodecForm(CodecForm form) {
    formInUse = form;
    loopsInUse = &LoopsOf(form);
}
