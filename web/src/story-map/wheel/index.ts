export { decideWheel, type Precision, type WheelAction, type WheelFacts } from './decision';
export { WheelController, PROBE_WAIT_MS, GESTURE_IDLE_MS, type WheelControllerOptions } from './wheelController';
export { askScrollSource, wheelEventTime } from './scrollSource';
