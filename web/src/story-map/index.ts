// The story map: its model, layout worker, store and navigation.
export { StoryMapProvider, useStoryMapStore, useOptionalStoryMapStore, useStoryMapState, useStoryMapViewOpened } from './store/StoryMapProvider';
export { StoryMapStore, type StoryMapState, type MapBridge } from './store/storyMapStore';
export { saveStoryMapNow, flushStoryMapWrites } from './store/registry';
export { mapRecoveryKey, readMapRecovery, writeMapRecovery, deleteMapRecovery, type MapRecoveryCopy } from './store/recoveryStore';
export { StoryMapStatus } from './view/StoryMapStatus';
export { WheelController, decideWheel, askScrollSource, wheelEventTime } from './wheel';
export { StoryMapView } from './canvas/StoryMapView';
