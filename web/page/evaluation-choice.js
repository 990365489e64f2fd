// The evaluation in players' words, and the switch between the two: the
// learned one (the network, with the SIMD128 build) and the classic,
// hand-written one.
import { $ } from './dom.js';

// What the line above the engine's lines says, by engine-options.js's name.
export const EVALUATION_WORDS = { network: 'strong: learned evaluation', 'hand-written': 'classic evaluation' };

// A browser without SIMD128 runs the build without the learned evaluation's
// fast kernels: the switch stays at the classic evaluation and says why.
export function disableNetworkChoice() {
  const sel = $('evaluation-choice');
  sel.value = 'classic';
  sel.disabled = true;
  sel.title = 'this browser lacks WebAssembly SIMD128, which the learned evaluation needs to be fast';
}
